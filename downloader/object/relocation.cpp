/*
 * Adds each fixup's base to the big-endian 32-bit values inside a chunk of payload words. Entries
 * are taken in order from the fixup list. A word whose value would run into the next chunk is held
 * back. The bases and the carry state are globals kept between calls and set by the header reader,
 * so chunks must come in payload order, starting with no carry.
 */
#include "downloader/object/relocation.h"

#include <cstring>

#include "downloader/object/fixup_list.h"

uint32_t codeBase = 0;
uint32_t dataBase = 0;
uint32_t hookBase = 0;
bool carryPending = false;
uint16_t carriedWord = 0;

namespace {

uint32_t DeltaFor(uint32_t type) {
    switch (type) {
        case kCodeFixup:
            return codeBase;
        case kDataFixup:
            return dataBase;
        case kHookFixup:
            return hookBase;
        default:
            return 0;
    }
}

}  // namespace

uint32_t ApplyFixups(uint16_t* words, uint32_t count, uint32_t startWord) {
    if (carryPending) {
        // The carried word goes in front of the new words, so the chunk grows by one word and
        // startWord must already count that word as unsent.
        std::memmove(words + 1, words, count * sizeof(uint16_t));
        words[0] = carriedWord;
        carryPending = false;
        ++count;
    }
    if (count == 0) {
        return 0;
    }
    // Offsets are in bytes. For example, 100 words starting at word 300 span bytes 600 to 799,
    // which gives end 800.
    const uint64_t chunkStart = uint64_t{startWord} * 2;
    const uint64_t end = (uint64_t{startWord} + count) * 2;
    const FixupEntry* entry = nullptr;
    // A value is applied only when all four of its bytes lie in the chunk. With end 800, an entry
    // at offset 796 is patched, while one at offset 798 stops the loop.
    while ((entry = NextFixup()) != nullptr && entry->offset + uint64_t{2} < end) {
        if (entry->offset < chunkStart) {
            continue;  // behind the chunk: cannot happen for a list consumed in order
        }
        const uint32_t i = entry->offset / 2 - startWord;
        // Adding the base wraps modulo 2^32, as unsigned arithmetic does.
        const uint32_t value = (uint32_t{words[i]} << 16 | words[i + 1]) + DeltaFor(entry->type);
        words[i] = static_cast<uint16_t>(value >> 16);
        words[i + 1] = static_cast<uint16_t>(value & 0xFFFF);
    }
    if (entry != nullptr) {
        // With end 800, an entry at offset 798 starts in the last word, so that word is held back
        // to lead the next chunk.
        if (entry->offset < end) {
            carriedWord = words[count - 1];
            carryPending = true;
            --count;
        }
        // The entry that stopped the loop was fetched but not used, so the list steps back one
        // place to hand it out again on the next call.
        StepBackFixups(1);
    }
    return count;
}
