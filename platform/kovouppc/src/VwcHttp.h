// What the playback and the film roll share of their HTTP transfers.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
// The address, http and https only, no redirects followed by libcurl, no proxy, no signals, a
// connection within 2 seconds, and the headers.
void VwcSetTransferOptions(CURL* curl, const std::string& url, curl_slist* headers);
// Whether `to` has the scheme, host and port of `from` (the default port of the scheme when none is
// written); false when either is no address.
bool VwcSameOrigin(const std::string& from, const std::string& to);
// A transfer of `url` that follows at most 5 redirects itself, to http and https only: `lines` go
// with every request, the passwords' lines only with those to the scheme, host and port of `url` (a
// redirect to another host, another port or another scheme drops them). `perform` runs one request
// with the options set; the result of the last request, CURLE_TOO_MANY_REDIRECTS or
// CURLE_UNSUPPORTED_PROTOCOL. The callbacks see each answer, redirects too.
CURLcode VwcTransfer(CURL* curl, const std::string& url, const std::vector<std::string>& lines,
                     const VwcPasswordSetting& passwords, const std::function<CURLcode(CURL*)>& perform);
// Wipes and frees the headers.
void VwcFreeHeaders(curl_slist* headers);
