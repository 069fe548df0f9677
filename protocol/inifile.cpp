/*
 * Reads, edits and writes an INI file as a list of lines, each keeping its own bytes and line end.
 * parse splits the text and sets aside a UTF-8 byte-order mark. value and setValue scan the lines
 * section by section, matching names without regard to letter case. bytes and save join the lines
 * back in order, so lines that were never set come out unchanged.
 */
#include "protocol/inifile.h"
#include "protocol/jsontext.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace proto {

namespace {

// Wider than json::trimmed, which strips only spaces and tabs: a lone '\r' or a form feed around a
// name or value is also dropped.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

bool sectionOf(std::string_view line, std::string_view *name)
{
    const std::string_view t = trimmed(line);
    // "[]" passes and gives an empty name; "[ Geral ]" gives "Geral".
    if (t.size() < 2 || t.front() != '[' || t.back() != ']')
        return false;
    *name = trimmed(t.substr(1, t.size() - 2));
    return true;
}

// Lines whose trimmed text starts with ';' or '#' are comments. Only the first '=' splits the
// line, so "a = b=c" gives key "a" and value "b=c". A line with nothing before the '=' holds no
// key.
bool keyOf(std::string_view line, std::string_view *key, std::string_view *value)
{
    const std::string_view t = trimmed(line);
    if (t.empty() || t.front() == ';' || t.front() == '#')
        return false;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos || trimmed(line.substr(0, eq)).empty())
        return false;
    *key = trimmed(line.substr(0, eq));
    *value = trimmed(line.substr(eq + 1));
    return true;
}

} // namespace

bool isValidUtf8(std::string_view s)
{
    return json::validUtf8(s);
}

IniFile::Load IniFile::load(const std::string &path)
{
    // Cleared first, so a Missing or Unreadable result leaves the object empty.
    m_bom.clear();
    m_lines.clear();
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? Load::Missing : Load::Unreadable;
    if (!S_ISREG(st.st_mode))
        return Load::Unreadable;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Load::Unreadable;
    std::ostringstream all;
    // An empty file skips the copy, because inserting a stream buffer that yields no characters
    // sets failbit and would report Unreadable.
    if (st.st_size > 0 && !(all << in.rdbuf()))
        return Load::Unreadable;
    parse(all.str());
    return Load::Ok;
}

void IniFile::parse(std::string_view bytes)
{
    m_bom.clear();
    m_lines.clear();
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        m_bom = "\xEF\xBB\xBF";
        bytes.remove_prefix(3);
    }
    // New lines take CRLF when any line already ends that way, otherwise "\n". Existing lines keep
    // their own ends, so a mixed file stays mixed.
    m_eol = bytes.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    while (!bytes.empty()) {
        const auto nl = bytes.find('\n');
        Line l;
        // The last piece with no '\n' after it keeps an empty end, which lets bytes() reproduce a
        // file that does not end in a newline.
        if (nl == std::string_view::npos) {
            l.text = bytes;
            bytes = {};
        } else {
            l.text = bytes.substr(0, nl);
            l.end = "\n";
            bytes.remove_prefix(nl + 1);
            if (!l.text.empty() && l.text.back() == '\r') {
                l.text.pop_back();
                l.end = "\r\n";
            }
        }
        m_lines.push_back(std::move(l));
    }
}

// inSection is recomputed at every header and starts false. Keys before the first header never
// match, and the first matching key wins, even when the section appears twice.
std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const
{
    bool inSection = false;
    for (const Line &l : m_lines) {
        std::string_view name, k, v;
        if (sectionOf(l.text, &name))
            inSection = json::equalsNoCase(name, section);
        else if (inSection && keyOf(l.text, &k, &v) && json::equalsNoCase(k, key))
            return std::string(v);
    }
    return std::nullopt;
}

void IniFile::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    bool inSection = false;
    int lastInSection = -1;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        std::string_view name, k, v;
        if (sectionOf(m_lines[i].text, &name)) {
            // Only the first block of the section is searched; a later block with the same name is
            // not.
            if (inSection)
                break;
            inSection = json::equalsNoCase(name, section);
            if (inSection)
                lastInSection = int(i);
        } else if (inSection) {
            if (keyOf(m_lines[i].text, &k, &v) && json::equalsNoCase(k, key)) {
                // k points into this line's text, but std::string(k) copies it before the
                // assignment replaces that text. The key keeps its spelling from the file.
                m_lines[i].text = std::string(k) + "=" + std::string(value);
                return;
            }
            // Blank lines do not move the insertion point, so an added key lands after the
            // section's last content line and ahead of the blank lines before the next header.
            if (!trimmed(m_lines[i].text).empty())
                lastInSection = int(i);
        }
    }
    // A last line without an end gets one before anything follows it.
    if (!m_lines.empty() && m_lines.back().end.empty())
        m_lines.back().end = m_eol;
    Line added{std::string(key) + "=" + std::string(value), m_eol};
    if (lastInSection >= 0) {
        m_lines.insert(m_lines.begin() + lastInSection + 1, std::move(added));
    } else {
        // When the section is absent, it is added at the end of the file with the caller's
        // spelling of its name.
        m_lines.push_back({"[" + std::string(section) + "]", m_eol});
        m_lines.push_back(std::move(added));
    }
}

std::string IniFile::bytes() const
{
    std::string out = m_bom;
    for (const Line &l : m_lines)
        out += l.text + l.end;
    return out;
}

bool IniFile::isUtf8() const
{
    for (const Line &l : m_lines)
        if (!isValidUtf8(l.text))
            return false;
    return true;
}

bool IniFile::save(const std::string &path, std::string *error) const
{
    const std::string temp = path + ".tmp";
    const std::string content = bytes();
    bool ok = false;
    {
        // errno is cleared so that a stream failure leaving it untouched is reported as code 0 and
        // not as a stale error. The inner block closes the file before it is renamed.
        errno = 0;
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(content.data(), std::streamsize(content.size()));
            out.flush();
            ok = bool(out);
        }
    }
    // The file keeps its permissions.
    struct stat st;
    // The permission bits are copied only when the target already exists; otherwise the temporary
    // file keeps the mode it was created with.
    if (ok && ::stat(path.c_str(), &st) == 0)
        ::chmod(temp.c_str(), st.st_mode & 07777);
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0)
        return true;
    // Saved before remove(), which may change errno, so the message describes the write or rename
    // failure.
    const int saved = errno;
    std::remove(temp.c_str());
    if (error) {
        switch (saved) {
        case EACCES:
        case EPERM:
            *error = "sem permissão de escrita na pasta";
            break;
        case ENOSPC:
            *error = "não há espaço no disco";
            break;
        case EROFS:
            *error = "a pasta só permite leitura";
            break;
        case ENOENT:
            *error = "a pasta não existe";
            break;
        default:
            *error = "erro de gravação (" + std::to_string(saved) + ")";
        }
    }
    return false;
}

} // namespace proto
