#pragma once

// Word lines that stand where no record takes them (after the words a record's count announces,
// or before the first "#CMD#") are a lost "#CMD#" when they read as whole records: a service
// code the tables know, a word count, exactly that many words, and so on to the last word.
// Notes and a word written twice do not read so. The words are followed one at a time, so a
// record of any length is looked at without keeping its words.

#include <cstdint>

namespace svc {

class SvcRecordChain {
  public:
    void clear() { *this = SvcRecordChain(); }
    void feed(uint16_t word);

    bool empty() const { return words_ == 0; }
    // The words so far end exactly where a record ends, each record's head naming a known
    // service.
    bool wholeRecords() const;
    // The first word: the service code of the first record they make up.
    uint16_t firstWord() const { return firstWord_; }

  private:
    long long words_ = 0;
    long long nextHead_ = 0;  // the place of the next record's service code
    bool countNext_ = false;  // the next word is a record's word count
    bool broken_ = false;     // a head named no known service
    uint16_t firstWord_ = 0;
};

}  // namespace svc
