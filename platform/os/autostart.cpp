/*
 * Keeps the desktop entry that starts a program with the session. AutostartEntryPath is the one
 * place that turns an id into a file name, so writing, checking and removing agree on the file.
 * WriteAutostartEntry refuses unusable text before it touches the disk, then makes the folder,
 * fills a temporary file and renames it into place. Each failure there sets the error text and
 * leaves an existing entry as it was.
 */
#include "platform/os/autostart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/os/paths.h"

namespace qv::os {
namespace {

// A relative XDG_CONFIG_HOME counts as unset and HOME is tried next. An empty result means there
// is no place for an entry, and the callers check for it.
std::string ConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return std::string(home) + "/.config";
    return std::string();
}

bool HasControlCharacter(const std::string& text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) return true;
    }
    return false;
}

// Desktop entries are UTF-8: the session refuses a file that is not, so a
// path in another encoding cannot be written into one.
bool IsUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte give the sequence length: 0xC3 starts two bytes, 0xE4
        // three. A stray continuation byte such as 0x80 gives 0 and is refused, as is a sequence
        // that runs past the end.
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        // The mask keeps the payload bits of the first byte. For 0xC3 0xA9 it is 0x1F, leaving 3,
        // and the loop then adds six bits to reach 0xE9.
        char32_t code_point = length == 1 ? c : c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code_point = (code_point << 6) | (next & 0x3F);
        }
        // Indexed by length: the smallest code point that needs that many bytes. 0xC0 0x80 decodes
        // to 0, below 0x80, and so is refused as overlong; surrogates are refused too.
        static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code_point < kSmallest[length] || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

std::string AutostartEntryPath(const std::string& id) {
    const std::string base = ConfigHome();
    return base.empty() ? std::string() : base + "/autostart/" + id + ".desktop";
}

bool AutostartEntryExists(const std::string& id) {
    const std::string path = AutostartEntryPath(id);
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string AutostartExecValue(const std::string& executable) {
    // Two layers: the argument is double-quoted with \ before " ` $ \, then the
    // whole value is a desktop-file string, whose own escape doubles every \.
    std::string quoted = "\"";
    // For /opt/a$b the file holds "/opt/a\\$b": reading the string value leaves \$, and unquoting
    // the argument leaves $. A backslash needs four for the same reason. A "%" passes unchanged,
    // so the caller must have refused it before.
    for (char c : executable) {
        if (c == '"' || c == '`' || c == '$') {
            quoted += "\\\\";
            quoted += c;
        } else if (c == '\\') {
            quoted += "\\\\\\\\";
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

// Control characters are refused in the name as well, because a line break there would end the
// Name line and begin another key.
bool WriteAutostartEntry(const std::string& id, const std::string& name, const std::string& executable,
                         std::string& error) {
    // A "%" cannot be written so that launchers read it back: "%%" inside the
    // quotes is refused by the session's launcher, outside them it is a field code.
    if (executable.empty() || HasControlCharacter(executable) || HasControlCharacter(name) || !IsUtf8(executable) ||
        !IsUtf8(name) || executable.find('%') != std::string::npos) {
        error = "the program's path cannot be written into an autostart entry";
        return false;
    }
    const std::string path = AutostartEntryPath(id);
    if (path.empty()) {
        error = "no configuration directory (neither XDG_CONFIG_HOME nor HOME is set)";
        return false;
    }
    const std::string dir = path.substr(0, path.rfind('/'));
    if (!EnsureDirectory(dir)) {
        error = "cannot create " + dir + ": " + std::strerror(errno);
        return false;
    }
    // Written beside and renamed over, so a session never reads half an entry.
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << "[Desktop Entry]\n"
            << "Type=Application\n"
            << "Name=" << name << "\n"
            << "Exec=" << AutostartExecValue(executable) << "\n"
            << "Terminal=false\n";
        // Buffered bytes may fail only when they are written out, as on a full disk, so the stream
        // is flushed before it is tested. The enclosing block closes the file before the rename.
        out.flush();
        if (!out) {
            error = "cannot write " + temp + ": " + std::strerror(errno);
            out.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool RemoveAutostartEntry(const std::string& id) {
    const std::string path = AutostartEntryPath(id);
    if (path.empty()) return true;
    // An entry that was not there counts as removed; errno is read only after remove has failed.
    return std::remove(path.c_str()) == 0 || errno == ENOENT;
}

std::string ExecutablePath() {
    char buffer[4096];
    // readlink adds no terminating zero, so the string is built from the returned count. A failure
    // gives an empty path, which WriteAutostartEntry refuses.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    return n <= 0 ? std::string() : std::string(buffer, static_cast<size_t>(n));
}

}  // namespace qv::os
