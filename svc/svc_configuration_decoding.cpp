// Load_Configuration (0307) and Load_CRL_Attributes_Loc (0264): the device table.

#include <algorithm>

#include "svc/svc_file_decoder.h"
#include "svc/svc_number_text.h"

namespace svc {
namespace {

// Word kinds of a configuration entry, named by the attribute they carry.
enum EntryWordKind {
    // A layout place of kind 0 carries no attribute, and decodeEntryWord only echoes its word.
    kNoKind = 0,
    kDeviceNumber = 1,
    kDeviceCode = 2,
    kDeviceLevel = 4,
    kLogicalGroup = 5,
    kErrorCharacteristic = 6,
    // Fills the places left after the kinded words when bit 14 is set.
    kAdditionalInformation = 15,
};

// One bit of the used-attributes word: the entry word it adds, and the listing line printed when
// it is set.
struct AttributeBit {
    int bit;
    EntryWordKind kind;  // kNoKind: the bit adds words of its own kind only after the others
    const char* line;
};

// Order matters: buildEntryLayout gives the kinded attributes the first places of an entry in this
// order, so with bits 0, 1 and 5 set an entry reads device number, device code, error
// characteristic. Bit 2 has no row here, so it is neither listed nor given a place.
constexpr AttributeBit kUsedAttributes[] = {
    {0, kDeviceNumber, "                   bit 0 - Device Number Present"},
    {1, kDeviceCode, "                   bit 1 - Device Code Present"},
    {3, kDeviceLevel, "                   bit 3 - Device Level Present"},
    {4, kLogicalGroup, "                   bit 4 - Logical Group Number Present"},
    {5, kErrorCharacteristic, "                   bit 5 - Error Characteristic Present"},
    {14, kNoKind, "                   bit 14 - Additional Device Information Present"},
};

// Indexed by the top two bits of the length code (hi >> 6), so all four values have a unit.
constexpr const char* kLengthUnits[] = {"Word", "Nibble", "Byte", "Bit"};

// PCP length code by bits 1-0 of the ID code: 00 gives 2, 01 gives 4, 10 gives 0, 11 gives 1.
constexpr int kPcpLengths[] = {2, 4, 0, 1};

// A CRL attribute code, the number of value words that follow each communication reference for it,
// and its listing name.
struct CrlAttribute {
    int code;
    int valueWords;
    const char* name;
};

// Looked up by code in decodeCrlAttributes; the value-word count decides when the next word is
// read as a reference number again.
constexpr CrlAttribute kCrlAttributes[] = {
    {2, 1, "(Remote Address)"},
    {14, 1, "(Max PDU Sending Low)"},
    {16, 1, "(Max PDU Receiving Low)"},
    {11, 2, "(ACI timeout)"},
    {17, 3, "(Services Supported - Client and Server)"},
    {18, 1, "(Services Supported - Client byte 0)"},
    {19, 1, "(Services Supported - Client byte 1)"},
    {20, 1, "(Services Supported - Client byte 2)"},
    {21, 1, "(Services Supported - Server byte 0)"},
    {22, 1, "(Services Supported - Server byte 1)"},
    {23, 1, "(Services Supported - Server byte 2)"},
};

// A supported-service bit: the attribute code whose value word carries it, its mask within the low
// byte, and its listing line.
struct ServiceBit {
    int code;
    int mask;
    const char* line;
};

// Service bits are numbered from the most significant bit of the first byte.
constexpr ServiceBit kServiceBits[] = {
    {18, 0x80, "                      bit 0 - (Client - Get_OD)"},
    {18, 0x10, "                      bit 3 - (Client - Download Sequence)"},
    {18, 0x08, "                      bit 4 - (Client - Upload Sequence)"},
    {18, 0x02, "                      bit 6 - (Client - Request Domain Update)"},
    {19, 0x80, "                      bit 8 - (Client - Start,Stop,Reset,Resume)"},
    {19, 0x20, "                      bit 10 - (Client - Read)"},
    {19, 0x10, "                      bit 11 - (Client - Write)"},
    {20, 0x80, "                      bit 16 - (Client - Information Report)"},
    {20, 0x01, "                      bit 23 - (Client - Write/Read with Name)"},
    {21, 0x80, "                      bit 24 - (Server - Get_OD)"},
    {21, 0x10, "                      bit 27 - (Server - Download Sequence)"},
    {21, 0x08, "                      bit 28 - (Server - Upload Sequence)"},
    {21, 0x02, "                      bit 30 - (Server - Request Domain Update)"},
    {22, 0x80, "                      bit 32 - (Server - Start,Stop,Reset,Resume)"},
    {22, 0x20, "                      bit 34 - (Server - Read)"},
    {22, 0x10, "                      bit 35 - (Server - Write)"},
    {23, 0x80, "                      bit 40 - (Server - Information Report)"},
    {23, 0x01, "                      bit 47 - (Server - Write/Read with Name)"},
};

// Sub-states of Load_Configuration.
enum ConfigurationStep {
    // Load_Configuration reads three header words and then entry words until the record ends;
    // kNoEntries only echoes what follows.
    kUsedAttributesWord,
    kStartEntryWord,
    kEntryCountWord,
    kEntryWords,
    kNoEntries
};

}  // namespace

// Driven one word at a time by subState_, which must be kUsedAttributesWord at the start of each
// record. The used-attributes word and the start entry number are kept for buildEntryLayout, which
// runs on the entry count word.
void SvcFileDecoder::decodeLoadConfiguration(uint16_t word) {
    switch (subState_) {
        case kUsedAttributesWord:
            usedAttributes_ = word;
            out_.write("  Used Atributes:");
            out_.endLine();
            for (const AttributeBit& attribute : kUsedAttributes) {
                if (word & (1u << attribute.bit)) {
                    out_.write(attribute.line);
                    out_.endLine();
                }
            }
            subState_ = kStartEntryWord;
            break;
        case kStartEntryWord:
            startEntry_ = word;
            out_.write("  Start Entry Number = " + decimalText(word));
            out_.endLine();
            subState_ = kEntryCountWord;
            break;
        case kEntryCountWord: {
            const bool hasEntries = buildEntryLayout(word);
            if (hasEntries) {
                // Only a record that yields an entry layout adds its entry count to the configured
                // total.
                configuration_.configured += word;
            }
            // vwordcount is the width per entry as buildEntryLayout worked it out.
            out_.write("  Entry Count = " + decimalText(word) +
                       "   vwordcount = " + decimalText(wordsPerEntry_));
            out_.endLine();
            subState_ = hasEntries ? kEntryWords : kNoEntries;
            break;
        }
        case kEntryWords:
            decodeEntryWord(word);
            break;
        default:
            break;  // a record without entries: its words are only echoed
    }
}

// The announced word count less the three header words, shared out over the entries. A count
// of entries of 0, or a word count too small for any entry word, leaves the record without
// entries; so does, where the layout carries over, an entry too wide for the layout.
bool SvcFileDecoder::buildEntryLayout(uint16_t entryCount) {
    // Worked example: a record of 27 words with 4 entries gives (27 - 3) / 4 = 6 words per entry.
    // 25 words give 5.5, rounded half-even to 6, and 26 words give 5.75, rounded to 6. A word
    // count of 3 or less leaves 0.
    wordsPerEntry_ = 0;
    if (entryCount != 0 && wordCount_ > 3) {
        wordsPerEntry_ = static_cast<int>(
            roundHalfEven(static_cast<double>(wordCount_ - 3) / static_cast<double>(entryCount)));
    }
    // Additional information reaches the place after the entry when the layout carries over.
    const int placesClaimed = wordsPerEntry_ + (variant_.entryLayoutCarriesOver ? 1 : 0);
    // A zero width always fails. With carry-over, an entry also fails when its places plus the one
    // after it exceed maxLayoutWords.
    if (wordsPerEntry_ <= 0 ||
        (variant_.entryLayoutCarriesOver && placesClaimed > maxLayoutWords)) {
        return false;
    }
    // Without carry-over the layout starts from nothing. With carry-over, places past the kinded
    // ones keep the previous record's kinds unless bit 14 refills them.
    if (!variant_.entryLayoutCarriesOver) {
        layout_.fill(kNoKind);
    }
    int place = 0;
    for (const AttributeBit& attribute : kUsedAttributes) {
        if (attribute.kind != kNoKind && (usedAttributes_ & (1u << attribute.bit))) {
            layout_[static_cast<std::size_t>(place++)] = attribute.kind;
        }
    }
    // With bit 14 set, every remaining place up to the entry width becomes additional information,
    // or up to one past the width under carry-over, capped at maxLayoutWords. For example, bits 0,
    // 1 and 14 with 6 words per entry give places 2 to 5, or 2 to 6 under carry-over.
    if (usedAttributes_ & (1u << 14)) {
        const int end = std::min(placesClaimed, maxLayoutWords);
        for (; place < end; ++place) {
            layout_[static_cast<std::size_t>(place)] = kAdditionalInformation;
        }
    }
    // deviceRow_ starts one before the start entry because each device-number word advances it
    // before storing, so with start entry 1 the first device fills row 1. A position_ of 0 makes
    // the next word the start of an entry.
    deviceRow_ = startEntry_ - 1;
    position_ = 0;
    return true;
}

// True while an entry has begun but not all of its words have come.
bool SvcFileDecoder::configurationEntryOpen() const {
    return subState_ == kEntryWords && position_ != 0;
}

bool SvcFileDecoder::crlEntryOpen() const {
    return subState_ == 3;  // value words of a reference still to come
}

// Each word's kind comes from its place in the entry, and places from maxLayoutWords on have no
// kind. position_ wraps to 0 after wordsPerEntry_ words. `stored` is the current row, null when
// the table does not hold it; such words go to discardedDevice_ and serve only the listing.
void SvcFileDecoder::decodeEntryWord(uint16_t word) {
    const int kind = position_ < maxLayoutWords ? layout_[static_cast<std::size_t>(position_)] : 0;
    if (++position_ == wordsPerEntry_) {
        position_ = 0;  // the next word starts a new entry
    }
    const int hi = word >> 8;
    const int lo = word & 0xFF;
    SvcDevice* stored = devices_.row(deviceRow_);
    switch (kind) {
        // A device number opens the next row. devicesListed counts every device number, and
        // deviceCount becomes the row just stored. A row the table cannot hold is counted as not
        // stored and decoded into a cleared discardedDevice_.
        case kDeviceNumber: {
            ++deviceRow_;
            stored = devices_.row(deviceRow_);
            ++devices_.devicesListed;
            if (stored != nullptr) {
                devices_.deviceCount = static_cast<int>(deviceRow_);
            } else {
                ++devices_.devicesNotStored;
                discardedDevice_ = SvcDevice{};
            }
            SvcDevice& device = stored != nullptr ? *stored : discardedDevice_;
            device.devNumberWord = word;
            device.busSegment = hi;
            device.busPosition = lo;
            // For example, word 0x0203 lists segment 2, position 3.
            out_.write("    --- Bus_Segment_Number = " + decimalText(hi) +
                       "  Position = " + decimalText(lo) + " Devicenumber(" +
                       decimalText(deviceRow_) + ") = x" + hexText(word));
            out_.endLine();
            break;
        }
        case kDeviceCode:
            // A device that is not stored passes row 0, so no PCP node is recorded for it.
            decodeDeviceCode(stored != nullptr ? *stored : discardedDevice_,
                             stored != nullptr ? deviceRow_ : 0, word);
            break;
        case kDeviceLevel:
            (stored != nullptr ? *stored : discardedDevice_).deviceLevel = word;
            out_.write("              Device_Level = " + decimalText(word));
            out_.endLine();
            break;
        case kLogicalGroup: {
            SvcDevice& device = stored != nullptr ? *stored : discardedDevice_;
            device.logicalGroup = hi;
            device.alternative = lo;
            out_.write("             Logical_Group = " + decimalText(hi) +
                       "   Alternative = " + decimalText(lo));
            out_.endLine();
            break;
        }
        case kErrorCharacteristic:
            (stored != nullptr ? *stored : discardedDevice_).errorCharacteristic = word;
            out_.write("      Error_Characteristic = " + decimalText(word));
            out_.endLine();
            break;
        default:
            break;  // additional device information, or a place without a kind: only echoed
    }
}

// `row` is 0 when the device is not stored, so that no PCP node points at it.
void SvcFileDecoder::decodeDeviceCode(SvcDevice& device, long long row, uint16_t word) {
    // The high byte is the length code and the low byte the ID code. The top two bits of the
    // length code pick the unit and its low six bits give the length. The station class is the ID
    // code over 16 rounded half-even: 24 gives 1.5, so 2, and 40 gives 2.5, so 2.
    const int hi = word >> 8;
    const int lo = word & 0xFF;
    device.lengthCode = hi;
    device.idCode = lo;
    device.lengthUnitText = kLengthUnits[hi >> 6];
    device.stationClass = static_cast<int>(roundHalfEven(lo / 16.0));
    device.hasInput = 0;
    device.hasOutput = 0;
    // Both top bits of the ID code set mark a PCP device: it counts as input and output, takes the
    // next PCP node number, and takes a PCP length from bits 1-0, so ID code 0xC1 gives length 4.
    // Under pcpLengthKeptForIdBits10, code 10 leaves the device's pcpLength as it was.
    if ((lo & 0xC0) == 0xC0) {
        device.pcpFlag = 1;
        device.hasInput = 1;
        device.hasOutput = 1;
        device.directionText = "Input+Output";
        if ((lo & 0x03) != 2 || !variant_.pcpLengthKeptForIdBits10) {
            device.pcpLength = kPcpLengths[lo & 0x03];
        }
        // Node numbers keep rising past maxPcpNode, and such nodes are counted as not stored. A
        // node of an unstored device (row 0) is numbered but recorded for no row.
        device.pcpNode = ++pcpNodeCounter_;
        if (pcpNodeCounter_ > SvcDeviceTable::maxPcpNode) {
            ++devices_.pcpNodesNotStored;
        } else if (row != 0) {
            devices_.pcpNodeDevice[static_cast<std::size_t>(pcpNodeCounter_)] =
                static_cast<int>(row);
        }
    } else {
        device.pcpFlag = 0;
        device.pcpLength = 0;
        // Without PCP, bits 1-0 give the direction: 00 bus terminal, 10 input, 01 output, 11 both.
        switch (lo & 0x03) {
            case 0:
                device.directionText = "Bus Term";
                break;
            case 2:
                device.hasInput = 1;
                device.directionText = "Input";
                break;
            case 1:
                device.hasOutput = 1;
                device.directionText = "Output";
                break;
            default:
                device.hasInput = 1;
                device.hasOutput = 1;
                device.directionText = "Input+Output";
                break;
        }
    }
    out_.write("               length_code = x" + hexText(hi) + " (" + device.lengthUnitText + " " +
               decimalText(hi & 0x3F) + ") " + "   ID_Code = " + decimalText(lo) +
               "  StationClass = " + decimalText(device.stationClass) + "  (" +
               device.directionText + ")   PCP_true = " + decimalText(device.pcpFlag) +
               "   PCP_Node = " + decimalText(device.pcpNode) +
               "   PCP_Length = " + decimalText(device.pcpLength));
    out_.endLine();
}

// Load_CRL_Attributes_Loc reads an attribute code and an entry count, then for each communication
// reference its number followed by the attribute's value words. subState_ must be 0 at the start
// of each record.
void SvcFileDecoder::decodeCrlAttributes(uint16_t word) {
    switch (subState_) {
        case 0: {
            attributeCode_ = word;
            const char* name = "(unknown)";
            // A code not in the table keeps whatever value-word count was set before it.
            for (const CrlAttribute& attribute : kCrlAttributes) {
                if (attribute.code == word) {
                    name = attribute.name;
                    attributeValueWords_ = attribute.valueWords;
                }
            }
            out_.write("  Attribute Code = x" + hexText(word));
            out_.pad();
            out_.write(name);
            out_.endLine();
            subState_ = 1;
            break;
        }
        case 1:
            out_.write("  Entry Count = " + decimalText(word));
            out_.endLine();
            subState_ = 2;
            break;
        // The communication reference is a PCP node number from decodeDeviceCode, so it finds the
        // device row recorded for that node. A node never recorded gives row 0, as for a device
        // not stored, and a number past maxPcpNode is counted as not stored.
        case 2:
            out_.write("  Communication Reference = " + decimalText(word));
            out_.endLine();
            crlDeviceRow_ = 0;
            if (word <= SvcDeviceTable::maxPcpNode) {
                crlDeviceRow_ = devices_.pcpNodeDevice[static_cast<std::size_t>(word)];
            } else {
                ++devices_.referencesNotStored;
            }
            attributeValueCounter_ = 0;
            subState_ = 3;
            break;
        default:
            storeCrlAttributeValue(word);
            break;
    }
}

// Every value word is listed, but it is stored only when the reference found a device row. Server
// codes 21-23 use the same three slots as client codes 18-20, so the later value holds the slot.
// Codes 11 and 17 are listed and not stored.
void SvcFileDecoder::storeCrlAttributeValue(uint16_t word) {
    out_.write("     Attribute Value = x" + hexText(word));
    out_.pad();
    out_.endLine();
    if (SvcDevice* device = devices_.row(crlDeviceRow_)) {
        switch (attributeCode_) {
            case 2:
                device->pcpRemoteAddress = word;
                break;
            case 14:
                device->pcpMaxPduSending = word;
                break;
            case 16:
                device->pcpMaxPduReceiving = word;
                break;
            case 18:
            case 21:
                device->pcpServices[0] = word;
                break;
            case 19:
            case 22:
                device->pcpServices[1] = word;
                break;
            case 20:
            case 23:
                device->pcpServices[2] = word;
                break;
            default:
                break;
        }
    }
    // Service lines come only for the single-byte service codes 18 to 23, from the bits set in
    // this word.
    for (const ServiceBit& bit : kServiceBits) {
        if (bit.code == attributeCode_ && (word & bit.mask)) {
            out_.write(bit.line);
            out_.endLine();
        }
    }
    // Once the attribute's value-word count is reached (two words for code 11, for example), the
    // next word is read as a reference number again.
    if (++attributeValueCounter_ >= attributeValueWords_) {
        subState_ = 2;  // the next word names the next communication reference
    }
}

}  // namespace svc
