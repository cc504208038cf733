#pragma once
// A small JSON writer for the state dump (the runtime keeps to the standard library).

#include <string>
#include <string_view>

namespace tumble {

class JsonWriter {
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view k);
    JsonWriter& value(std::string_view s);
    JsonWriter& value(const char* s) { return value(std::string_view(s)); }
    JsonWriter& value(double d);
    JsonWriter& value(int i);
    JsonWriter& value(long long i);
    JsonWriter& value(bool b);
    JsonWriter& null();
    const std::string& str() const { return out_; }

private:
    void separate();
    std::string out_;
    bool needComma_ = false;
};

}  // namespace tumble
