/*
 * Reads and changes an ini file through a cached list of its lines. Each read or change starts at
 * current, which checks the file's state on disk and parses it anew when that differs from the
 * cache. The changing methods edit a copy of the lines and hand it to commit, which writes the
 * whole file and only then replaces the cache. Lines keep their text and ending, so joining them
 * gives back the bytes that were read. A reference from current shows the old content only until
 * the next current or commit; reads update the cache too, so calls on one object must not overlap.
 */
#include "base/inifile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <utility>

#include "base/collation.h"
#include "base/replacefile.h"

namespace dorv {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string normalName(std::string_view name) {
    name = trim(name);
    // The cut may leave a blank at the end, hence the second trim. Names in the file and names
    // asked for both pass through here, so long ones match on their first 63 bytes.
    if (name.size() > IniFile::kMaxNameLength) name = trim(name.substr(0, IniFile::kMaxNameLength));
    return upper1251(name);
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Not atomic: used only where the folder allows no replacement. The new text goes over the old
// before the file is cut to length, so a failure never leaves it empty.
bool writeInPlace(int fd, const std::string& bytes) {
    return ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, bytes) &&
           ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
}

} // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

IniFile::Snapshot IniFile::statFile(const std::string& path) {
    Snapshot s;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // A missing file is the normal first run; any other failure makes the file unreadable.
        s.readable = (errno == ENOENT || errno == ENOTDIR);
        return s;
    }
    s.exists = true;
    s.size = static_cast<std::int64_t>(st.st_size);
    s.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.readable = S_ISREG(st.st_mode);
    return s;
}

std::vector<IniFile::Line> IniFile::parse(std::string_view bytes) {
    std::vector<Line> lines;
    while (!bytes.empty()) {
        Line line;
        std::size_t nl = bytes.find('\n');
        std::string_view text = bytes.substr(0, nl);
        if (nl == std::string_view::npos) {
            bytes = {};
        } else {
            bytes.remove_prefix(nl + 1);
            line.ending = "\n";
            if (!text.empty() && text.back() == '\r') {
                text.remove_suffix(1);
                line.ending = "\r\n";
            }
        }
        line.text = std::string(text);
        std::string_view t = text;
        // A file once saved as UTF-8 by an editor starts with a byte order mark.
        if (lines.empty() && t.starts_with("\xEF\xBB\xBF")) t.remove_prefix(3);
        // Only the view t loses the mark and the blanks; line.text keeps them for writing back.
        t = trim(t);
        if (!t.empty() && t.front() == '[') {
            t.remove_prefix(1);
            // Without a "]" close is npos and the rest of the line is the name: "[abc" opens
            // section ABC.
            std::size_t close = t.find(']');
            line.kind = Line::Section;
            line.name = normalName(t.substr(0, close));
        } else if (!t.empty() && t.front() != ';') {
            // The first "=" divides, so a=b=c is key A with value b=c. A line with no "=", or with
            // no name before it, stays Other: kept but never matched.
            std::size_t eq = t.find('=');
            if (eq != std::string_view::npos && !trim(t.substr(0, eq)).empty()) {
                line.kind = Line::Entry;
                line.name = normalName(t.substr(0, eq));
                std::string_view v = trim(t.substr(eq + 1));
                line.value = std::string(trimRight(v.substr(0, kMaxValueLength)));
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

const IniFile::Snapshot& IniFile::current() const {
    // Taken before the file is read, so that a change made meanwhile can still show as a
    // difference at the next call. The inode reveals a file swapped for another of equal size and
    // time.
    Snapshot now = statFile(path_);
    if (cacheValid_ && now.exists == cache_.exists && now.size == cache_.size && now.mtimeNs == cache_.mtimeNs &&
        now.inode == cache_.inode && now.readable == cache_.readable)
        return cache_;
    if (now.exists && now.readable) {
        std::ifstream in(path_, std::ios::binary);
        if (in) {
            std::ostringstream bytes;
            bytes << in.rdbuf();
            now.lines = parse(bytes.view());
        } else {
            // The next statFile reports a regular file as readable again, which differs from this,
            // so opening it is retried on the next call.
            now.readable = false;
        }
    }
    cache_ = std::move(now);
    cacheValid_ = true;
    return cache_;
}

std::string IniFile::read(std::string_view section, std::string_view key) const {
    const Snapshot& s = current();
    std::string sec = normalName(section), k = normalName(key);
    if (sec.empty() || k.empty()) return {};
    bool inSection = false;
    for (const Line& line : s.lines) {
        if (line.kind == Line::Section) {
            // The first section of the name wins; a later copy is never searched.
            if (inSection) return {};
            inSection = line.name == sec;
        } else if (inSection && line.kind == Line::Entry && line.name == k) {
            return line.value;
        }
    }
    return {};
}

bool IniFile::write(std::string_view section, std::string_view key, std::string_view value) {
    section = trim(section);
    key = trim(key);
    // The same cut as in normalName but with the case kept, since this text goes into the file.
    if (section.size() > kMaxNameLength) section = trim(section.substr(0, kMaxNameLength));
    if (key.size() > kMaxNameLength) key = trim(key.substr(0, kMaxNameLength));
    value = trimRight(value);
    if (value.size() > kMaxValueLength) value = trimRight(value.substr(0, kMaxValueLength));
    // Anything that would not read back as this one entry of this section is refused.
    if (section.empty() || key.empty() || hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value) ||
        section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
        key.front() == '[' || key.front() == ';')
        return false;

    const Snapshot& s = current();
    // Writing now would replace content that was never read with this one entry.
    if (!s.readable) return false;
    std::vector<Line> lines = s.lines;
    std::string sec = normalName(section), k = normalName(key);
    std::string newText = std::string(key) + "=" + std::string(value);

    auto makeEntry = [&] {
        Line l;
        l.kind = Line::Entry;
        l.text = newText;
        l.ending = "\r\n";
        l.name = k;
        // Matches what parse makes of newText: leading blanks of a value stay in the text but not
        // in the value.
        l.value = std::string(trim(value));
        return l;
    };
    auto endLine = [&](std::size_t i) {
        // A last line with no end would otherwise run together with the text added after it.
        if (lines[i].ending.empty()) lines[i].ending = "\r\n";
    };

    std::size_t header = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == Line::Section && lines[i].name == sec) {
            header = i;
            break;
        }
    if (header == lines.size()) {
        if (!lines.empty()) endLine(lines.size() - 1);
        Line h;
        h.kind = Line::Section;
        h.text = "[" + std::string(section) + "]";
        h.ending = "\r\n";
        h.name = sec;
        lines.push_back(std::move(h));
        lines.push_back(makeEntry());
    } else {
        // A new entry goes after the section's last entry, ahead of any blank lines or comments
        // that close the section; where there are no entries it follows the header.
        std::size_t insertAfter = header;
        bool replaced = false;
        for (std::size_t i = header + 1; i < lines.size() && lines[i].kind != Line::Section; ++i) {
            if (lines[i].kind != Line::Entry) continue;
            if (lines[i].name == k) {
                if (lines[i].text == newText) return true; // nothing would change
                lines[i].text = newText;
                lines[i].value = std::string(trim(value));
                replaced = true;
                break;
            }
            insertAfter = i;
        }
        if (!replaced) {
            endLine(insertAfter);
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAfter + 1), makeEntry());
        }
    }

    // s refers to the cache that commit replaces; exists is passed by value and so is read before
    // that.
    return commit(std::move(lines), s.exists);
}

bool IniFile::commit(std::vector<Line> lines, bool existed) {
    std::string bytes;
    for (const Line& l : lines) {
        bytes += l.text;
        bytes += l.ending;
    }
    mode_t mode = 0644;
    struct stat st {};
    // A file that cannot be written is never replaced, though the folder would allow the rename.
    int self = -1;
    if (existed) {
        self = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        if (self < 0 || ::fstat(self, &st) != 0) {
            if (self >= 0) ::close(self);
            return false;
        }
        mode = st.st_mode & 07777;
    } else {
        // umask tells the old mask only while setting a new one, so the old one is put back at
        // once.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    Replaced replaced = replaceFile(path_, bytes, mode);
    // Writing in place is the fallback for NotHere alone and needs the descriptor opened above; a
    // new file, or another result, fails.
    bool ok = replaced == Replaced::Done || (replaced == Replaced::NotHere && self >= 0 && writeInPlace(self, bytes));
    if (self >= 0) ::close(self); // the in-place write was synced already
    if (!ok) return false;

    // Takes the new size, time and inode, so the next call of current finds them equal and uses
    // these lines without reading the file again.
    Snapshot fresh = statFile(path_);
    fresh.lines = std::move(lines);
    cache_ = std::move(fresh);
    cacheValid_ = true;
    return true;
}

bool IniFile::removeKey(std::string_view section, std::string_view key) {
    const Snapshot& s = current();
    if (!s.readable) return false;
    const std::string sec = normalName(section), k = normalName(key);
    std::vector<Line> lines;
    lines.reserve(s.lines.size());
    bool inFirst = false, seen = false, removed = false;
    for (const Line& line : s.lines) {
        if (line.kind == Line::Section) {
            // Later sections of the same name stay, as read never searches them.
            inFirst = !seen && line.name == sec;
            seen = seen || inFirst;
        } else if (inFirst && line.kind == Line::Entry && line.name == k) {
            // The loop goes on to drop repeated entries of the section too, or read would find the
            // next one.
            removed = true;
            continue;
        }
        lines.push_back(line);
    }
    return !removed || commit(std::move(lines), s.exists);
}

bool IniFile::removeSection(std::string_view section) {
    const Snapshot& s = current();
    if (!s.readable) return false;
    const std::string sec = normalName(section);
    std::vector<Line> lines;
    lines.reserve(s.lines.size());
    bool inside = false, removed = false;
    for (const Line& line : s.lines) {
        // Unlike removeKey, this drops every section of the name, because a second copy would
        // become the first and be found by read. The flag is set before the test so that the
        // header goes as well.
        if (line.kind == Line::Section) inside = line.name == sec;
        if (inside) {
            removed = true;
            continue;
        }
        lines.push_back(line);
    }
    return !removed || commit(std::move(lines), s.exists);
}

} // namespace dorv
