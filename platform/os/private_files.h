#pragma once
#include <string>

namespace qv::os {

// From now on the process creates files readable by its user only (umask 077):
// the database, the logs and anything they roll over to.
void CreateFilesPrivate();

// Makes an existing directory 0700 and the files in it 0600, so that what an
// earlier version left readable by everyone is not any more. A missing
// directory is fine; false when a mode could not be changed.
bool MakePrivate(const std::string& dir);

}  // namespace qv::os
