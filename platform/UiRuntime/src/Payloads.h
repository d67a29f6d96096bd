// The owned payloads of posted messages: a table from the token a message's lParam carries to the
// payload, with the thread it was posted to.
#pragma once

#include "UiRuntime/Messages.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Velmora::Ui {

// Keeps the payload for `thread`; returns its token (never 0).
uint64_t AddPayload(std::unique_ptr<UiPayload> payload, DWORD thread);
// Frees the payloads still held (taken ones are gone already). Call with no lock held: a payload's
// destructor is the caller's code.
void DropPayloads(const std::vector<uint64_t>& tokens);

} // namespace Velmora::Ui
