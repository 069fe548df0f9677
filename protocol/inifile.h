#pragma once
// Config1.ini as bytes: "[Section]" lines and "key=value" lines, sections and keys found
// whatever their letter case. Lines the program does not write keep their bytes exactly
// (a file saved in Latin-1 stays Latin-1 there), and so do the line ends and a leading
// byte-order mark.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace proto {

class IniFile {
public:
    enum class Load { Ok, Missing, Unreadable };
    // Missing: no such file (the object is left empty); Unreadable: it exists but cannot be
    // read, and must not be replaced.
    Load load(const std::string &path);
    void parse(std::string_view bytes);

    // The value's bytes, spaces around it removed; nullopt when the key is absent.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Replaces the key's line in place, or adds it at the end of its section (the section at
    // the end of the file).
    void setValue(std::string_view section, std::string_view key, std::string_view value);

    std::string bytes() const;
    // Written to a temporary file beside `path`, then renamed over it; on failure the file
    // stays as it was and `error` says why.
    bool save(const std::string &path, std::string *error = nullptr) const;

    // True when every line's bytes are valid UTF-8 (plain ASCII included).
    bool isUtf8() const;

private:
    struct Line {
        std::string text; // without its end
        std::string end;  // "\r\n", "\n" or "" for a last line without one
    };
    std::string m_bom;
    std::vector<Line> m_lines;
    std::string m_eol = "\n";
};

bool isValidUtf8(std::string_view bytes);

} // namespace proto
