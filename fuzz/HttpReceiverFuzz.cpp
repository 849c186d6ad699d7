// Fuzz target: the HTTP receiver's header-line and body intake over arbitrary chunks. The body never
// passes its cap, holds exactly the chunks taken, and refusing a chunk marks the body too large;
// the kept status line is the last "HTTP/" line without its line end.
// Input: two bytes of cap (in units of 16 bytes), then chunks, each a kind byte (odd: header line,
// even: body) and a length byte before its bytes.
#include "Engine/Net/HttpReceiver.h"
#include "FuzzInput.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    Engine::HttpReceiver receiver;
    receiver.maxBodyBytes = (static_cast<size_t>(data[0]) << 8 | data[1]) * 16;
    std::string taken;
    size_t at = 2;
    while (at + 2 <= size) {
        const bool header = data[at] & 1;
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        std::string chunk(reinterpret_cast<const char*>(data + at + 2), length);
        at += 2 + length;
        if (header) {
            receiver.TakeHeaderLine(chunk);
            continue;
        }
        if (receiver.TakeBody(chunk)) {
            taken += chunk;
        } else if (!receiver.bodyTooLarge || taken.size() + chunk.size() <= receiver.maxBodyBytes) {
            __builtin_trap();
        }
        if (receiver.body != taken || receiver.body.size() > receiver.maxBodyBytes)
            __builtin_trap();
    }
    const std::string& line = receiver.statusLine;
    if (!line.empty() && (line.rfind("HTTP/", 0) != 0 || line.back() == '\n' || line.back() == '\r'))
        __builtin_trap();
    receiver.StatusLineNames(200);
    return 0;
}
