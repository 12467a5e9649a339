/*
 * Holds the CREATE statements for the set-up tables. They have no IF NOT EXISTS, so running one
 * against a table that is already there fails. SQLite does not enforce the CHAR lengths.
 */
#pragma once

// The three tables of what the shop set up, as db/pos.db has always made them.
inline constexpr const char kCreateConfig[] =
    "CREATE TABLE pos_config(name  CHAR(100)  UNIQUE       NOT NULL,value CHAR(2000)              NOT NULL);";
// Only fenlei_ids may be NULL. The column order matters to code that copies rows with SELECT *.
inline constexpr const char kCreatePrinter[] =
    "CREATE TABLE pos_chufang_printer(id         INTEGER          PRIMARY KEY AUTOINCREMENT,date       "
    "CHAR(100)        NOT NULL,name       CHAR(100)        NOT NULL,ip         CHAR(100)        NOT NULL,"
    "guige      CHAR(100)        NOT NULL,fendan     CHAR(100)        NOT NULL,fenlei     CHAR(100)        "
    "NOT NULL,fenlei_ids CHAR(2000)              );";
inline constexpr const char kCreateUser[] =
    "CREATE TABLE pos_user(id         INTEGER          PRIMARY KEY AUTOINCREMENT,username       CHAR(100)  "
    "      NOT NULL,password         CHAR(100)        NOT NULL);";
