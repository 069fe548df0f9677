/*
 * Converts event parameters to JSON text and back. Encoding walks the sorted Params map and writes
 * each Value by the type it holds. Decoding reads an object member by member and keeps only
 * parameters the event declares for the given direction. It coerces each to its declared type and
 * reports a mismatch at the value's start. A query reply is written by hand in the member order
 * encodeParams would give.
 */
#include "protocol/message.h"
#include "protocol/jsontext.h"

#include <cmath>

namespace proto {

namespace {

using Kind = json::Reader::Kind;

void appendValue(std::string &out, const Value &v)
{
    // An unset date or date-time becomes null, never an empty string, and a Blob becomes a quoted
    // base64 string.
    struct Visitor {
        std::string &out;
        void operator()(Null) const { out += "null"; }
        void operator()(bool b) const { out += b ? "true" : "false"; }
        void operator()(std::int64_t i) const { json::appendInt(out, i); }
        void operator()(double d) const { json::appendDouble(out, d); }
        void operator()(const std::string &s) const { json::appendString(out, s); }
        void operator()(const Date &d) const
        {
            if (d.valid())
                json::appendString(out, d.toIso());
            else
                out += "null"; // an unset date
        }
        void operator()(const DateTime &t) const
        {
            if (t.date.valid())
                json::appendString(out, t.toIso());
            else
                out += "null";
        }
        void operator()(const Blob &b) const
        {
            out += '"';
            json::appendBase64(out, b.bytes);
            out += '"';
        }
    };
    std::visit(Visitor{out}, v.v);
}

// A JSON number that must be a whole number: 7 and 7.0 pass, 7.5 does not.
std::int64_t wholeNumber(json::Reader &r, const ParamDef &p)
{
    const std::size_t at = r.pos();
    const auto num = r.readNumber();
    std::int64_t i = 0;
    // An integer literal too large for 64 bits fails here and is refused, because the next branch
    // takes only non-integral text.
    if (num.integral && json::parseInt(num.text, i))
        return i;
    double d = 0;
    // The bounds are -2^63 and 2^63, the upper one excluded because 2^63 itself does not fit; 1e3
    // gives 1000, 9.3e18 is refused.
    if (!num.integral && json::parseDouble(num.text, d) && d == std::trunc(d) &&
        d >= -9223372036854775808.0 && d < 9223372036854775808.0)
        return std::int64_t(d);
    r.seek(at);
    r.fail("parâmetro " + std::string(p.name) + " deve ser um número inteiro");
}

Value readParam(json::Reader &r, const ParamDef &p)
{
    const Kind k = r.peekKind();
    // null passes for every type and gives an empty Value, as an absent parameter would.
    if (k == Kind::Null) {
        r.readNull();
        return Value();
    }
    const std::size_t at = r.pos();
    // Seeks back first because the reader may already have consumed the value (a string that did
    // not parse), so the error points at its start.
    auto wrongType = [&](const char *expected) {
        r.seek(at);
        r.fail("parâmetro " + std::string(p.name) + " deve ser " + expected);
    };
    switch (p.type) {
    case ParamType::String:
        if (k == Kind::String)
            return Value(r.readString());
        // A String parameter also takes booleans and numbers as text: true gives "true", 42 gives
        // "42", 2.5 gives doubleText's text.
        if (k == Kind::Bool)
            return Value(r.readBool() ? "true" : "false");
        if (k == Kind::Number) {
            const auto num = r.readNumber();
            std::int64_t i = 0;
            if (num.integral && json::parseInt(num.text, i))
                return Value(std::to_string(i));
            double d = 0;
            if (json::parseDouble(num.text, d))
                return Value(json::doubleText(d));
        }
        wrongType("texto");
        break;
    case ParamType::Integer:
        if (k == Kind::Number)
            return Value(wholeNumber(r, p));
        if (k == Kind::String) {
            std::int64_t i = 0;
            // A quoted integer may carry surrounding spaces: " 42 " gives 42, while "4.0" is
            // refused.
            if (json::parseInt(json::trimmed(r.readString()), i))
                return Value(i);
        }
        wrongType("um número inteiro");
        break;
    case ParamType::Boolean:
        if (k == Kind::Bool)
            return Value(r.readBool());
        // Any whole number but zero is true: 2 gives true and 0.0 false, while 0.5 is refused by
        // wholeNumber.
        if (k == Kind::Number)
            return Value(wholeNumber(r, p) != 0);
        if (k == Kind::String) {
            const std::string s = r.readString();
            const auto t = json::trimmed(s);
            if (json::equalsNoCase(t, "true") || t == "1")
                return Value(true);
            if (json::equalsNoCase(t, "false") || t == "0")
                return Value(false);
        }
        wrongType("lógico");
        break;
    case ParamType::Date:
        if (k == Kind::String) {
            const std::string s = r.readString();
            // A blank string means no date; otherwise only the date part of what fromIso parses is
            // kept, and any time is dropped.
            if (json::trimmed(s).empty())
                return Value(); // no date
            if (auto t = DateTime::fromIso(json::trimmed(s)))
                return Value(t->date);
        }
        wrongType("uma data \"aaaa-mm-dd\"");
        break;
    }
    wrongType("de tipo conhecido");
    return Value();
}

} // namespace

std::string encodeParams(const Params &params)
{
    // This is only a reservation: 2 for the braces, 8 per member for quotes, colon, comma and a
    // short value, plus an eighth of each string for escapes.
    std::size_t estimate = 2;
    for (const auto &[name, v] : params) {
        estimate += name.size() + 8;
        if (auto s = std::get_if<std::string>(&v.v))
            estimate += s->size() + s->size() / 8;
    }
    std::string out;
    out.reserve(estimate);
    out += '{';
    bool first = true;
    for (const auto &[name, v] : params) {
        if (!first)
            out += ',';
        first = false;
        json::appendString(out, name);
        out += ':';
        appendValue(out, v);
    }
    out += '}';
    return out;
}

std::string encodeQueryReply(const Dataset &ds, std::string_view resposta)
{
    // Member order of encodeParams (names sorted): "Resposta" before "Tabela".
    std::string out;
    out += "{\"Resposta\":";
    json::appendString(out, resposta);
    out += ",\"Tabela\":";
    json::appendDatasetString(out, ds);
    out += '}';
    return out;
}

Params decodeParams(std::string_view text, const EventDef &ev, Direction dir)
{
    json::Reader r(text);
    if (r.peekKind() != Kind::Object)
        r.fail("os parâmetros devem ser um objeto");
    Params out;
    std::string key;
    r.beginObject();
    while (r.nextKey(key)) {
        const ParamDef *p = ev.param(key);
        // Unknown names and the other direction's parameters are skipped with their value, so the
        // reader lands on the next key.
        if (!p || p->dir != dir) {
            r.skipValue();
            continue;
        }
        // The map is keyed by the declared name, not the key as sent, so a second key resolving to
        // the same parameter fails.
        if (out.find(p->name) != out.end())
            r.fail("parâmetro repetido: " + std::string(p->name));
        out.emplace(std::string(p->name), readParam(r, *p));
    }
    r.expectEnd();
    return out;
}

} // namespace proto
