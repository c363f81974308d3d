// Put_Process_Data_Description_List (0321) and Load_Process_Data_Reference_List (0325): the map
// table, and the device table's input and output addresses.

#include "svc/svc_file_decoder.h"
#include "svc/svc_number_text.h"

namespace svc {
namespace {

// Bits of consistency by the DataCons code.
int consistencyBits(int code) {
    // Codes above 3 give 0, which the listing then prints as "0 bit consistancy".
    switch (code) {
        case 0:
            return 16;
        case 1:
            return 32;
        case 2:
            return 8;
        case 3:
            return 64;
        default:
            return 0;
    }
}

std::string byteText(uint16_t word) {
    // High byte, a dot, then the low byte, both in decimal: the word 0x0203 reads "2.3".
    return decimalText(word >> 8) + "." + decimalText(word & 0xFF);
}

// First word of an entry, then the words of the entry by their place.
constexpr int kFirstEntryWord = 2;
// Places 2 to 5 are the fixed words after the PDR index, place 6 is the extension-length word, and
// the extension words start at place 7.
constexpr int kExtensionLengthWord = 6;

}  // namespace

// Both list services announce their entry count the same way.
void SvcFileDecoder::printMapCount(uint16_t count) {
    // The listing shows this record's own count, while the console shows the running total over
    // all list records read so far.
    out_.write("  MAP Count = " + decimalText(count),
               "  MAP Count = " + decimalText(map_.mapTotal));
    out_.endLine();
    out_.writeListingOnly("  \t\tTotal MAP Count = " + decimalText(map_.mapTotal));
    out_.endListingLine();
}

// Opens the next row of the map table; an entry beyond the table is decoded but not kept.
SvcMapEntry& SvcFileDecoder::openMapEntry() {
    // Entry numbers run on across records and across both list services, so a later record appends
    // rows after those of the earlier ones.
    ++entryNumber_;
    ++map_.entriesListed;
    // When storeRow gives null, the words are still decoded and printed, but into the scratch
    // entry, and entriesNotStored counts them.
    entry_ = map_.storeRow(entryNumber_);
    if (entry_ == nullptr) {
        ++map_.entriesNotStored;
        entry_ = &discardedEntry_;
    }
    *entry_ = SvcMapEntry{};
    return *entry_;
}

std::string SvcFileDecoder::plcWordText(const char* area, double wordNumber) const {
    // Joins the area, rack, slot and a 0 with dots, then the word number; the word number may be
    // fractional, as it is printed by realText.
    return std::string(area) + decimalText(module_.moduleRack) + "." +
           decimalText(module_.moduleSlot) + ".0." + realText(wordNumber);
}

void SvcFileDecoder::decodeDescriptionList(uint16_t word) {
    // Each description takes five words: the PDD index (2), direction and type (3), byte position
    // (4), bit position and length (5), then the extension word (default). After that, subState_
    // goes back to 2.
    switch (subState_) {
        case 0:
            recordDevice_ = word;
            out_.write("  Device = " + byteText(word));
            out_.endLine();
            subState_ = 1;
            return;
        case 1:
            // Numbering restarts only while no earlier list has added to the total, so the file's
            // first description becomes row 1.
            if (map_.mapTotal == 0) {
                entryNumber_ = 0;
                skippedMapIndexes_ = 0;
            }
            // The total grows before it is printed, so the console's count already includes this
            // record.
            map_.mapTotal += word;
            printMapCount(word);
            subState_ = 2;
            return;
        case 2: {
            // The PDD index opens the row; the following words write through entry_, which
            // openMapEntry left pointing at that row.
            SvcMapEntry& entry = openMapEntry();
            entry.mapSourceNumber = recordDevice_;
            entry.mapPdrIndex = word;
            out_.write("  PDD Index = " + hexText(word));
            break;
        }
        case 3:
            // The description's words go into the reference-list fields: direction and type into
            // mapSourceIndex, byte position into mapDestination, bit position and length into
            // mapDestinationIndex.
            entry_->mapSourceIndex = word;
            out_.write("  Data Direction = " + hexText(word >> 8) +
                       ", Data Type = " + hexText(word & 0xFF));
            break;
        case 4:
            entry_->mapDestination = word;
            out_.write("  Byte Position = " + hexText(word));
            break;
        case 5:
            entry_->mapDestinationIndex = word;
            out_.write("  Bit Position = " + decimalText(word >> 8) +
                       ", Length = " + decimalText(word & 0xFF));
            break;
        default:
            // A description carries no consistency of its own: 3 marks it in the PLC map.
            entry_->mapStartBit = 0;
            entry_->mapDataCons = 3;
            if (variant_.marksUnusedDescriptionExtension) {
                out_.write("  Extension,Length (not used) = " + hexText(word),
                           "  Extension,Length = " + hexText(word));
            } else {
                out_.write("  Extension,Length = " + hexText(word));
            }
            out_.endLine();
            // Back to 2, so the next word opens the next description.
            subState_ = 2;
            return;
    }
    // The fixed words 2 to 5 each end their own output line and step on to the next word.
    out_.endLine();
    ++subState_;
}

void SvcFileDecoder::decodeReferenceList(uint16_t word) {
    // A record's first word is its entry count. Every later word either opens an entry or
    // continues the open one, depending on entryKind_.
    if (subState_ == 0) {
        map_.mapTotal += word;
        printMapCount(word);
        // A list that leaves the total at 0 starts the numbering again, so that the first
        // entry of a later list is row 1, the first row the writers read.
        if (map_.mapTotal == 0) {
            entryNumber_ = 0;
            skippedMapIndexes_ = 0;
        }
        subState_ = 1;
        return;
    }
    switch (entryKind_) {
        case MapEntryKind::None:
            // Returns without advancing position_, because openReferenceEntry sets position_
            // itself.
            openReferenceEntry(word);
            return;
        case MapEntryKind::Input:
            decodeInputEntryWord(word);
            break;
        case MapEntryKind::Output:
            decodeOutputEntryWord(word);
            break;
        case MapEntryKind::DirectLink:
            decodeDirectLinkEntryWord(word);
            break;
    }
    // An entry ends after its extension words: the extension length in bytes, halved, words
    // after the extension-length word, whose low byte holds the first extension byte. So a
    // length of 1 needs no further word.
    ++position_;
    // With an extension length of 5, the limit is 5/2 + 6 = 8: words 7 and 8 carry bytes 2 to 5,
    // and the entry closes once position_ passes 8.
    if (position_ > entry_->mapExtensionLength / 2 + kExtensionLengthWord) {
        entryKind_ = MapEntryKind::None;
    }
}

bool SvcFileDecoder::mapEntryOpen() const {
    // For 0321 the entry state lives in subState_: 3 to 6 means a description's PDD index has been
    // read and its extension word has not.
    if (codeDigits_ == "0321") {
        return subState_ > 2;  // the PDD index word has opened an entry
    }
    return entryKind_ != MapEntryKind::None;
}

void SvcFileDecoder::openReferenceEntry(uint16_t pdrIndex) {
    if (pdrIndex >= 0x0001 && pdrIndex <= 0x3FFF) {
        entryKind_ = MapEntryKind::Input;
    } else if (pdrIndex >= 0x4000 && pdrIndex <= 0x7FFF) {
        entryKind_ = MapEntryKind::Output;
    } else if (pdrIndex >= 0x8000 && pdrIndex <= 0xBFFF) {
        entryKind_ = MapEntryKind::DirectLink;
    } else {
        entryKind_ = MapEntryKind::None;
    }
    // The row is the one this entry takes. A word of 0 or from 16#C000 on is no entry and keeps
    // no row: kept, it would stand in the PLC map as an entry, and one with PDR_Index 0 would
    // end the map there and hide every real entry after it.
    out_.write("  ----- MAP_PDR_Index = x" + hexText(pdrIndex));
    // Printed before the row is taken, so it is the number this entry gets: with 3 rows and 1
    // skipped number it shows MAP_Index = 5.
    out_.writeListingOnly("  (MAP_Index = " + decimalText(entryNumber_ + skippedMapIndexes_ + 1) +
                          ") ");
    // The header text and the entry kind after the pad both stay on the same output line.
    out_.pad();
    if (entryKind_ == MapEntryKind::None) {
        // A skipped number raises the printed MAP_Index of every later entry, but it leaves
        // entryNumber_, and so the stored rows, unchanged.
        if (variant_.nonEntryPdrTakesMapIndex) {
            ++skippedMapIndexes_;
        }
        // The next word starts an entry again, on the same output line.
        return;
    }
    SvcMapEntry& entry = openMapEntry();
    entry.mapPdrIndex = pdrIndex;
    // Position 2 is the first word after the PDR index; decodeReferenceList advances position_
    // after each word it passes on.
    position_ = kFirstEntryWord;
    const std::string index = "PDR Index =  x" + hex4Text(pdrIndex);
    switch (entryKind_) {
        case MapEntryKind::Input:
            out_.write("(Input)\t" + index + " (Input)");
            break;
        case MapEntryKind::Output:
            out_.write("(Output)\t" + index + " (Output)");
            break;
        default:
            // The console copy has one more tab before the index text than the listing does.
            out_.write("(Direct_Link)\t" + index + " (Direct Link)",
                       "(Direct_Link)\t\t" + index + " (Direct Link)");
            break;
    }
    out_.endLine();
}

void SvcFileDecoder::decodeInputEntryWord(uint16_t word) {
    SvcMapEntry& entry = *entry_;
    switch (position_) {
        case 2:
            entry.mapSourceNumber = word;
            out_.write("     Source Device Number = " + decimalText(word) + "  x" + hexText(word) +
                       "\t\t" + "Device " + byteText(word));
            break;
        case 3:
            entry.mapSourceIndex = word;
            out_.write("     Source PDD Index = " + decimalText(word) + "  x" + hexText(word) +
                       "\t\t" + "(Input)");
            break;
        case 4: {
            entry.mapDestination = word;
            int length = 0;
            // Only a device that the table finds gets the input address and PDR index, and only
            // its lengthCode sets the range that is printed.
            if (SvcDevice* device = devices_.findByNumberWord(entry.mapSourceNumber)) {
                device->inDestAddress = word;
                device->inPdrIndex = entry.mapPdrIndex;
                device->hasInputEntry = 1;
                length = device->lengthCode;
            }
            // Input DPM addresses are byte addresses from 512 on, two bytes per PLC word. For
            // example, 0x0204 (516) is %IW word 2, and with a length of 3 the range is x0204 -
            // x0208, words 2 to 4.
            const double firstWord = (word - 512) / 2.0;
            out_.write("     Destination Address = " + decimalText(word) + "  x" + hexText(word) +
                       "\t\t" + "DPM Location = x" + hex4Text(word) + " - x" +
                       hex4Text(word + 2 * length - 2) + "\t" + plcWordText("%IW", firstWord) +
                       " - " + plcWordText("%IW", firstWord + length - 1));
            break;
        }
        case 5:
            // Returns without ending the line, because decodeStartBitWord ends its own line.
            decodeStartBitWord(word, "\t\t");
            return;
        case kExtensionLengthWord:
            decodeExtensionLengthWord(word, ExtensionForm::Input);
            return;
        default:
            decodeExtensionWord(word, ExtensionForm::Input);
            return;
    }
    out_.endLine();
}

void SvcFileDecoder::decodeOutputEntryWord(uint16_t word) {
    SvcMapEntry& entry = *entry_;
    switch (position_) {
        case 2:
            entry.mapSourceNumber = word;
            out_.write("     MAP_Source_Number = " + decimalText(word) + "  x" + hexText(word) +
                       "\t\t\t\t" + "DPM Location = x" + hex4Text(word));
            break;
        case 3:
            decodeStartBitWord(word, variant_.widerOutputStartBitGap ? "\t\t\t" : "\t\t");
            return;
        case 4: {
            entry.mapDestination = word;
            int length = 0;
            // An output entry finds its device by the destination number and takes the source word
            // as that device's DPM address.
            if (SvcDevice* device = devices_.findByNumberWord(word)) {
                device->outSourceAddress = entry.mapSourceNumber;
                device->outPdrIndex = entry.mapPdrIndex;
                device->hasOutputEntry = 1;
                length = device->lengthCode;
            }
            const int source = entry.mapSourceNumber;
            // Output DPM addresses start at 0, so a source of 0x0010 (16) is %QW word 8.
            const double firstWord = source / 2.0;
            out_.write("     MAP_Destination_Number = " + decimalText(word) + "  x" +
                       hex4Text(word) + "\t\t\t" + "Device " + byteText(word) +
                       "  DPM Location = x" + hex4Text(source) + " - x" +
                       hex4Text(source + 2 * length - 2) + "\t" + plcWordText("%QW", firstWord) +
                       " - " + plcWordText("%QW", firstWord + length - 1));
            break;
        }
        case 5:
            entry.mapDestinationIndex = word;
            // The same value is printed twice, once by hexText and once as four hex digits.
            out_.write("     MAP_Destination_Index = " + hexText(word) + "  x" + hex4Text(word) +
                       (variant_.widerOutputDestinationIndexGap ? "\t\t\t" : "\t\t") + "(Output)");
            break;
        case kExtensionLengthWord:
            decodeExtensionLengthWord(word, ExtensionForm::Output);
            return;
        default:
            decodeExtensionWord(word, ExtensionForm::Output);
            return;
    }
    out_.endLine();
}

void SvcFileDecoder::decodeDirectLinkEntryWord(uint16_t word) {
    SvcMapEntry& entry = *entry_;
    const char* label = nullptr;
    switch (position_) {
        case 2:
            entry.mapSourceNumber = word;
            label = "     MAP_Source_Number = ";
            break;
        case 3:
            entry.mapSourceIndex = word;
            label = "     MAP_Source_Index = ";
            break;
        case 4:
            entry.mapDestination = word;
            label = "     MAP_Destination_Number = ";
            break;
        case 5:
            entry.mapDestinationIndex = word;
            label = "     MAP_Destination_Index = ";
            break;
        case kExtensionLengthWord:
            // Without the variant's flag, a direct link's extension words read as an input entry's
            // do, in both copies.
            decodeExtensionLengthWord(word, variant_.directLinkExtensionOwnTexts
                                                ? ExtensionForm::DirectLink
                                                : ExtensionForm::Input);
            return;
        default:
            decodeExtensionWord(word, variant_.directLinkExtensionOwnTexts
                                          ? ExtensionForm::DirectLink
                                          : ExtensionForm::Input);
            return;
    }
    // The four fixed words of a direct link share one line format: label, decimal value, then hex
    // value.
    out_.write(label + decimalText(word) + "  x" + hexText(word));
    out_.endLine();
}

void SvcFileDecoder::decodeStartBitWord(uint16_t word, const char* gap) {
    // High byte is the start bit, low byte the DataCons code: 0x0301 reads start bit 3 with 32 bit
    // consistency.
    const int hi = word >> 8;
    const int lo = word & 0xFF;
    entry_->mapStartBit = hi;
    entry_->mapDataCons = lo;
    out_.write("     MAP_Start_Bit = " + decimalText(hi) + "  DataCons = " + decimalText(lo) + gap +
               "(" + decimalText(consistencyBits(lo)) + " bit consistancy)");
    out_.endLine();
}

// An entry without extension bytes ends with this word.
void SvcFileDecoder::decodeExtensionLengthWord(uint16_t word, ExtensionForm form) {
    const int hi = word >> 8;
    const int lo = word & 0xFF;
    // The length counts bytes. The low byte is already the first extension byte, so it starts
    // mapExtensionText.
    entry_->mapExtensionLength = hi;
    entry_->mapExtensionText = std::string(1, static_cast<char>(lo));
    const std::string lengthAndByte = decimalText(hi) + "  Extension = x" + hexText(lo);
    switch (form) {
        case ExtensionForm::Output:
            out_.write("     MAP_Extension_Length = x" + hexText(hi) + ", x" + hexText(lo));
            break;
        case ExtensionForm::Input:
            out_.write("     MAP_Extension = " + lengthAndByte,
                       (variant_.inputExtensionConsoleAsListing ? "     MAP_Extension = "
                                                                : "     MAP_Extension_Length = ") +
                           lengthAndByte);
            break;
        case ExtensionForm::DirectLink:
            out_.write("     MAP_Extension_Length = " + lengthAndByte);
            break;
    }
    out_.endLine();
    // A length of 0 closes the entry here; decodeReferenceList's limit, 0/2 + 6, would also close
    // it after this word.
    if (hi == 0) {
        entryKind_ = MapEntryKind::None;
    }
}

void SvcFileDecoder::decodeExtensionWord(uint16_t word, ExtensionForm form) {
    const int hi = word >> 8;
    const int lo = word & 0xFF;
    // Each further word appends its two bytes, high byte first, after the byte that the
    // extension-length word held.
    entry_->mapExtensionText += static_cast<char>(hi);
    entry_->mapExtensionText += static_cast<char>(lo);
    const std::string bytes = "x" + hexText(hi) + ", x" + hexText(lo);
    switch (form) {
        case ExtensionForm::Output:
            out_.write("     MAP_Extension = " + bytes);
            break;
        case ExtensionForm::Input:
            out_.write("     (else) Extension = " + bytes,
                       (variant_.inputExtensionConsoleAsListing ? "     (else) Extension = "
                                                                : "     Extension = ") +
                           bytes);
            break;
        case ExtensionForm::DirectLink:
            out_.write("     Extension = " + bytes);
            break;
    }
    out_.endLine();
}

}  // namespace svc
