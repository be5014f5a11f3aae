// Stand-ins for the decoder that misbehave as a hostile or broken one might, built once for each
// way (FAKE_DECODER_WAY): "stall" takes the request and waits for ever, "spin" burns processor
// time for ever, "lie" answers with a reply no decoder writes.
#include "DecoderProtocol.h"

#include <atomic>
#include <cstring>

#include <unistd.h>

using namespace orvik;

int main() {
    decoder::Request request;
    int memoryFile = -1;
    const bool asked = decoder::receiveRequest(decoder::kSocket, request, memoryFile);
    const char* way = FAKE_DECODER_WAY;
    if (std::strcmp(way, "spin") == 0) {
        for (std::atomic<unsigned long> n = 0;; n.fetch_add(1, std::memory_order_relaxed)) {
        }
    }
    if (std::strcmp(way, "lie") == 0 && asked) {
        decoder::ReplyWire wire;
        wire.magic = decoder::kReplyMagic;
        wire.outcome = 200;
        decoder::writeAll(decoder::kSocket, &wire, sizeof wire);
    }
    for (;;) {
        ::pause();
    }
}
