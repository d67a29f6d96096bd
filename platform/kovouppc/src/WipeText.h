// Overwrites a secret's bytes with zeros and empties it.
#pragma once

#include <string>

void VwcWipeText(std::string& text);
