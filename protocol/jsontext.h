#pragma once
// Internal JSON text helpers of the protocol library: a fast appender for the writers and a
// strict, bounded reader for the parsers. Not part of the public interface.
#include "protocol/dataset.h"
#include <cstdint>
#include <string>
#include <string_view>

namespace proto::json {

// True when every byte sequence in `s` is valid UTF-8 (plain ASCII included).
bool validUtf8(std::string_view s);
// Appends `s` as a JSON string literal. UTF-8 is kept as is; bytes that are not valid UTF-8
// become U+FFFD so the text always parses.
void appendString(std::string &out, std::string_view s);
// The literal appendString would write, escaped once more as the content of another string,
// without its outer quotes: appendStringNested(o, s) == appendString(o', s) escaped again.
void appendStringNested(std::string &out, std::string_view s);
// The dataset text (toJson) as a JSON string literal, written and escaped in one pass.
void appendDatasetString(std::string &out, const Dataset &ds);
// The same literal in pieces, for writers that split the rows: the opening quote and every
// member before the first row; rows [begin, end) (a comma before each row but row 0); the
// closing brackets and quote.
void appendDatasetStringHead(std::string &out, const Dataset &ds);
void appendDatasetStringRows(std::string &out, const Dataset &ds, std::size_t begin,
                             std::size_t end);
// Rows given apart from their dataset; `first`: the first of them is the dataset's row 0.
void appendDatasetStringRows(std::string &out, const std::vector<Field> &fields,
                             const std::vector<Value> *rows, std::size_t count, bool first);
void appendDatasetStringTail(std::string &out);
void appendInt(std::string &out, std::int64_t v);
// Shortest text that reads back to the same double; "null" when not finite.
void appendDouble(std::string &out, double v);
// Shortest round-trip text without JSON quoting (also used by Value::toString).
std::string doubleText(double v);

void appendBase64(std::string &out, std::string_view bytes);
// Strict standard base64 (padding required). False on any bad character or length.
bool decodeBase64(std::string_view text, std::string &out);

// ASCII letter case is ignored (names of fields and parameters).
bool equalsNoCase(std::string_view a, std::string_view b);
// Without leading and trailing blanks and tabs.
std::string_view trimmed(std::string_view s);

// The start of a text for an error message: at most 40 bytes (whole UTF-8 characters), "..."
// when cut.
std::string excerpt(std::string_view s);

// Whole-text integer in C syntax: optional sign, digits, no blanks. False on overflow.
bool parseInt(std::string_view s, std::int64_t &v);
// Whole-text floating point number in C syntax (no blanks, finite). False otherwise.
bool parseDouble(std::string_view s, double &v);

// Strict reader of one JSON text held in memory. Every error throws ProtocolError with the
// byte offset; nothing is allocated beyond the size of the text itself.
class Reader {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };
    struct Number {
        std::string_view text;
        bool integral = false; // no fraction, no exponent
    };

    explicit Reader(std::string_view text) : m_text(text) {}

    Kind peekKind(); // after blanks; throws at the end of the text
    bool atEnd();    // only blanks remain
    void expectEnd();
    void expect(char c);
    bool consume(char c); // after blanks
    // Object iteration: call beginObject(), then nextKey() until it returns false.
    void beginObject();
    bool nextKey(std::string &key);
    // Array iteration: beginArray(), then nextItem() until it returns false.
    void beginArray();
    bool nextItem();

    void readNull();
    bool readBool();
    Number readNumber();
    std::int64_t readInt(); // integral number in 64-bit range
    double readDouble();    // any number, finite
    void readString(std::string &out);
    std::string readString()
    {
        std::string s;
        readString(s);
        return s;
    }
    void skipValue();

    std::size_t pos() const { return m_pos; }
    void seek(std::size_t p) { m_pos = p; }
    [[noreturn]] void fail(std::string_view what) const;

private:
    void skipBlanks();
    // Opens a container at `bracket`; refuses nesting deeper than the reader takes.
    void beginContainer(char bracket);
    // Past `close` (then false) or past the comma due before the next member (then true).
    bool nextMember(char close, std::string_view outside);
    std::string_view m_text;
    std::size_t m_pos = 0;
    // Per open container: whether an item was already read (a comma is then due).
    std::string m_stack;
};

} // namespace proto::json
