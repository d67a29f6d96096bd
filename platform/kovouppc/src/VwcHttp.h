// What the playback and the film roll share of their HTTP transfers.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <string>
#include <string_view>

class VwcPasswordSetting;

// An "http://" or "https://" address (the scheme in any case).
bool VwcIsHttpAddress(const std::string& url);
bool VwcHasControlCharacters(std::u16string_view text);
// libcurl's global set-up, once per process.
void VwcInitialiseCurl();
// VWC_OK with the address kept in `address`; VWC_E_ARGUMENT for null; VWC_E_SCHEME (and `address`
// emptied) for another scheme than http and https, or control characters.
int32_t VwcTakeAddress(const char16_t* url, std::string& address);
// The passwords' header lines added to `headers`.
curl_slist* VwcAppendPasswordHeaders(curl_slist* headers, const VwcPasswordSetting& passwords);
// The address, http and https only (redirects too, at most 5), no proxy, no signals, a connection
// within 2 seconds, and the headers.
void VwcSetTransferOptions(CURL* curl, const std::string& url, curl_slist* headers);
// Wipes and frees the headers.
void VwcFreeHeaders(curl_slist* headers);
