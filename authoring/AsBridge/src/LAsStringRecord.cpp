// LAsStringIn / LAsStringOut: conversion of strings to and from the engine's string record.
#include "AsBridge/LAsStringRecord.h"

#include "os/Text.h"

#include <cstring>

using Velmora::LString;

LAsStringIn::LAsStringIn(const LString& text) : text_(text.Text()) {
    record_.kind = AS_STRING_UTF16;
    record_.length = static_cast<uint32_t>(text_.size() + 1);
    record_.text = text_.data();
}

LAsStringOut::LAsStringOut(unsigned capacity) : capacity_(capacity) {
    record_.kind = AS_STRING_UTF16;
    record_.length = capacity;
    if (capacity > 0) {
        buffer_.reset(new char16_t[capacity]());
        record_.text = buffer_.get();
    }
}

LAsStringOut::~LAsStringOut() {
    if (capacity_ == 0) {
        AS_ReleaseString(&record_); // a text the engine allocated
    }
}

LString LAsStringOut::Convert() const {
    if (record_.text == nullptr) {
        return LString();
    }
    // The engine may only shrink a buffer we gave it; a text it allocated has the length it states.
    const size_t units = capacity_ > 0 ? capacity_ : record_.length;
    const size_t bytes = units * sizeof(char16_t);
    switch (record_.kind) {
    case AS_STRING_ANSI:
    case AS_STRING_UTF8: {
        const char* text = static_cast<const char*>(record_.text);
        const std::string_view narrow(text, strnlen(text, bytes));
        if (record_.kind == AS_STRING_UTF8) {
            return LString(Velmora::Os::Utf8ToUtf16(narrow));
        }
        std::u16string wide;
        Velmora::Os::AnsiToUtf16(narrow, wide);
        return LString(wide);
    }
    case AS_STRING_UTF16: {
        const char16_t* text = static_cast<const char16_t*>(record_.text);
        size_t length = 0;
        while (length < units && text[length] != u'\0') {
            ++length;
        }
        return LString(std::u16string(text, length));
    }
    default:
        return LString();
    }
}
