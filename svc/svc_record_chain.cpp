/*
 * Follows the words one at a time: each head's next word is a count, which fixes where the next
 * head stands, and a head svcServiceIndex gives 0 breaks the chain.
 */
#include "svc/svc_record_chain.h"

#include "svc/svc_tables.h"

namespace svc {

void SvcRecordChain::feed(uint16_t word) {
    const long long place = words_++;
    if (place == 0) {
        firstWord_ = word;
    }
    if (broken_) {
        return;
    }
    if (countNext_) {
        countNext_ = false;
        // A count of 3 at place 1 puts the next head at place 5.
        nextHead_ = place + 1 + word;
    } else if (place == nextHead_) {
        broken_ = svcServiceIndex(word) == 0;
        countNext_ = true;
    }
}

bool SvcRecordChain::wholeRecords() const {
    return !broken_ && !countNext_ && words_ >= 2 && words_ == nextHead_;
}

}  // namespace svc
