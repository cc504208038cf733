/*
 * Builds JSON text by appending to one string, with a single flag that tells whether the next item
 * needs a comma before it. Values and opening brackets go through separate(), which writes a comma
 * if one is due and sets the flag; openings and keys then clear it. Callers must pair each begin
 * with its end and write a key before each value in an object.
 */
#include "runtime/json_writer.h"

#include <cmath>
#include <cstdio>

namespace tumble {

void JsonWriter::separate() {
    if (needComma_) out_ += ',';
    needComma_ = true;
}

JsonWriter& JsonWriter::beginObject() {
    separate();
    out_ += '{';
    needComma_ = false;
    return *this;
}
JsonWriter& JsonWriter::endObject() {
    out_ += '}';
    needComma_ = true;
    return *this;
}
JsonWriter& JsonWriter::beginArray() {
    separate();
    out_ += '[';
    needComma_ = false;
    return *this;
}
JsonWriter& JsonWriter::endArray() {
    out_ += ']';
    needComma_ = true;
    return *this;
}
// value() escapes the key and writes any comma due. Clearing the flag afterwards keeps a comma
// from landing between the colon and the value: key a, value 1, key b gives "a":1,"b":.
JsonWriter& JsonWriter::key(std::string_view k) {
    value(k);
    out_ += ':';
    needComma_ = false;
    return *this;
}
JsonWriter& JsonWriter::value(std::string_view s) {
    separate();
    out_ += '"';
    // Unsigned, so UTF-8 bytes from 0x80 up do not turn negative and get caught by the control
    // character test; they pass through unchanged.
    for (unsigned char ch : s) {
        switch (ch) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            default:
                if (ch < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                    out_ += buf;
                } else {
                    out_ += static_cast<char>(ch);
                }
        }
    }
    out_ += '"';
    return *this;
}
JsonWriter& JsonWriter::value(double d) {
    separate();
    // JSON has no way to write NaN or infinity.
    if (!std::isfinite(d)) {
        out_ += "null";
        return *this;
    }
    char buf[32];
    // Nine significant digits bring any float back exactly, but can round a double.
    std::snprintf(buf, sizeof buf, "%.9g", d);
    out_ += buf;
    return *this;
}
JsonWriter& JsonWriter::value(int i) { return value(static_cast<long long>(i)); }
JsonWriter& JsonWriter::value(long long i) {
    separate();
    out_ += std::to_string(i);
    return *this;
}
JsonWriter& JsonWriter::value(bool b) {
    separate();
    out_ += b ? "true" : "false";
    return *this;
}
JsonWriter& JsonWriter::null() {
    separate();
    out_ += "null";
    return *this;
}

}  // namespace tumble
