// Object ids of the integrated media database as URL segments and file names: the characters
// " * / : ; < > ? | become "\x22" ... "\x7c" and a backslash two backslashes. Unescaping reads a
// backslash that starts no escape of the table as itself.
#pragma once

#include <string>

namespace Velmora {

// Both answer true; a null output is not written, a null text leaves the output as it was.
bool EscapeFileName(std::u16string* out, const char16_t* text);
bool UnescapeFileName(std::u16string* out, const char16_t* text);

} // namespace Velmora
