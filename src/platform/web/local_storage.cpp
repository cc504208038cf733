/*
 * Puts the page's localStorage behind TextStorage. The JavaScript functions answer with a number
 * or a pointer, and LocalStorage turns that into optionals and bools, copying and freeing any text
 * they allocated. The error text is shared by the whole page and a success does not clear it, so
 * lastError() means something only right after a failed call.
 */
#include "platform/web/local_storage.h"

#include <emscripten.h>

#include <cstdlib>

namespace tumble {

namespace {

// Each call returns a malloc'd UTF-8 text, or null; failures leave their
// reason in the page's tumbleStorageError. Storage can throw on any call
// (turned off, full, forbidden in a frame), so each is wrapped.
EM_JS(int, tumble_storage_ready, (), {
    try {
        // typeof alone is not enough: where storage is forbidden, merely touching the name can
        // throw.
        return typeof localStorage !== 'undefined' && localStorage !== null ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

// 0: failed, 1: missing, 2: found (*out set).
EM_JS(int, tumble_storage_get, (const char* key, char** out), {
    try {
        var v = localStorage.getItem(UTF8ToString(key));
        if (v === null) return 1;
        // The length is in bytes and leaves out the closing zero: "é" counts two and needs three.
        var n = lengthBytesUTF8(v) + 1;
        var p = _malloc(n);
        stringToUTF8(v, p, n);
        // HEAPU32 is indexed in four-byte words, so the byte address is divided by four: 4096
        // becomes index 1024.
        HEAPU32[out >> 2] = p;
        return 2;
    } catch (e) {
        Module.tumbleStorageError = String(e);
        return 0;
    }
});

EM_JS(int, tumble_storage_set, (const char* key, const char* value), {
    try {
        localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        Module.tumbleStorageError = String(e);
        return 0;
    }
});

EM_JS(int, tumble_storage_remove, (const char* key), {
    try {
        localStorage.removeItem(UTF8ToString(key));
        return 1;
    } catch (e) {
        Module.tumbleStorageError = String(e);
        return 0;
    }
});

// Every key, each followed by a zero byte, in one malloc'd block; null on failure.
EM_JS(char*, tumble_storage_keys, (int* length), {
    try {
        var all = [];
        for (var i = 0; i < localStorage.length; i++) all.push(localStorage.key(i));
        var bytes = 0;
        // Each key takes its bytes and a zero: "a" and "bc" give 2 + 3 = 5.
        for (var j = 0; j < all.length; j++) bytes += lengthBytesUTF8(all[j]) + 1;
        // The extra byte keeps the request above zero when there are no keys, so that an empty
        // storage is not taken for a failure.
        var p = _malloc(bytes + 1);
        var at = p;
        for (var k = 0; k < all.length; k++) {
            // stringToUTF8 writes the closing zero itself, within the size it is given.
            stringToUTF8(all[k], at, lengthBytesUTF8(all[k]) + 1);
            at += lengthBytesUTF8(all[k]) + 1;
        }
        HEAP32[length >> 2] = bytes;
        return p;
    } catch (e) {
        Module.tumbleStorageError = String(e);
        return 0;
    }
});

EM_JS(char*, tumble_storage_error, (), {
    var s = String(Module.tumbleStorageError || 'unknown error');
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});

// Takes ownership of a text from the JavaScript side: copies it, then frees what _malloc gave.
// Null gives an empty string.
std::string taken(char* text) {
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

class LocalStorage : public TextStorage {
public:
    std::optional<std::optional<std::string>> get(const std::string& key) override {
        char* out = nullptr;
        switch (tumble_storage_get(key.c_str(), &out)) {
            case 2: return std::optional<std::string>(taken(out));
            // The inner type is spelled out on purpose: a plain nullopt would empty the outer
            // optional and report a missing key as a failed read.
            case 1: return std::optional<std::string>();
            default: return std::nullopt;
        }
    }
    bool set(const std::string& key, const std::string& value) override {
        return tumble_storage_set(key.c_str(), value.c_str()) == 1;
    }
    bool remove(const std::string& key) override { return tumble_storage_remove(key.c_str()) == 1; }
    std::optional<std::vector<std::string>> keys() override {
        int length = 0;
        char* block = tumble_storage_keys(&length);
        if (!block) return std::nullopt;
        std::vector<std::string> out;
        // Each string ends at its zero and the + 1 steps over it: for "a" and "bc", length is 5
        // and at goes 0, 2, 5.
        for (int at = 0; at < length;) {
            std::string key(block + at);
            at += int(key.size()) + 1;
            out.push_back(std::move(key));
        }
        std::free(block);
        return out;
    }
    std::string lastError() const override { return taken(tumble_storage_error()); }
};

}  // namespace

std::unique_ptr<TextStorage> openLocalStorage() {
    // TextValueStore and TextShelf both accept the null and then keep to memory.
    if (!tumble_storage_ready()) return nullptr;
    return std::make_unique<LocalStorage>();
}

}  // namespace tumble
