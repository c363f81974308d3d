#include "svc/svc_file_decoder.h"

#include <cctype>

#include "svc/svc_number_text.h"
#include "svc/svc_tables.h"

namespace svc {
namespace {

// The services that carry no data words: the Initiate_ and Terminate_ records around the
// configuration and the reference list. Words in one are another record's, or a fault.
bool carriesNoDataWords(std::string_view codeDigits) {
    static constexpr std::string_view kWordlessServices[] = {"0308", "0324", "0326"};
    for (std::string_view wordless : kWordlessServices) {
        if (codeDigits == wordless) {
            return true;
        }
    }
    return false;
}

constexpr uint16_t kInitiateLoadConfiguration = 0x0306;

// The loads other than the configuration: an Initiate_ record opens each, the records of its
// service follow and a Terminate_ record closes it, their codes as written one after another.
struct LoadServices {
    std::string_view initiate;
    std::string_view load;
    std::string_view terminate;
    uint16_t initiateCode;
};
constexpr LoadServices kOtherLoads[] = {
    {"0140", "0141", "0142", 0x0140},  // action objects
    {"0145", "0146", "0147", 0x0145},  // signal objects
    {"014A", "014B", "014C", 0x014A},  // event objects
    {"0320", "0321", "0322", 0x0320},  // process-data descriptions
    {"0324", "0325", "0326", 0x0324},  // process-data reference list
};

// The code's digits as written, either case.
bool sameCode(std::string_view written, std::string_view code) {
    if (written.size() != code.size()) {
        return false;
    }
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(written[i])) != code[i]) {
            return false;
        }
    }
    return true;
}

bool isOneOf(std::string_view digits, std::string_view first, std::string_view second) {
    return digits == first || digits == second;
}

}  // namespace

SvcFileDecoder::SvcFileDecoder(SvcListingOutput& out, SvcModuleContext module,
                               SvcDeviceTable& devices, SvcMapTable& map, SvcDecoderVariant variant)
    : out_(out), module_(module), variant_(variant), devices_(devices), map_(map) {}

void SvcFileDecoder::decodeLine(std::string_view line) {
    ++lineNumber_;
    const bool recordWasOpen = reader_.inRecord();
    const SvcLineEvent event = reader_.feed(line);
    // A record ends before the line that ends it is echoed, so that what is said about it
    // stands right after its last word.
    if (recordWasOpen && (event.step == SvcStep::Separator || event.step == SvcStep::RecordStart)) {
        endRecord();
    }
    out_.write(line);
    out_.pad();
    switch (event.step) {
        case SvcStep::ServiceCode:
        case SvcStep::WordCount:
        case SvcStep::DataWord:
            if (!malformedLine_ && !isWellFormedWordLine(line)) {
                malformedLine_ = SvcMalformedLine{lineNumber_};
            }
            break;
        default:
            break;
    }
    if (!recordStarted_ && event.step != SvcStep::StrayWord) {
        endWordsBeforeFirstRecord();
    }
    switch (event.step) {
        case SvcStep::Separator:
            out_.endLine();
            break;
        case SvcStep::RecordStart:
            if (countMismatch_) {
                countMismatch_->lastRecord = false;
            }
            recordStarted_ = true;
            recordLine_ = lineNumber_;
            shortLastRecord_.reset();  // another record follows it
            serviceCodeRead_ = false;
            out_.endLine();
            break;
        case SvcStep::ServiceCode:
            ++servicesRead_;
            codeDigits_ = event.digits;
            serviceCode_ = event.value;
            serviceCodeRead_ = true;
            followLoads();
            // Nothing of the record before counts for this one until its word count is read.
            wordCountRead_ = false;
            wordCount_ = 0;
            dataWordsRead_ = 0;
            out_.write("Command = " + event.digits);
            out_.pad();
            out_.write(svcServiceName(event.value));
            out_.endLine();
            break;
        case SvcStep::WordCount:
            startRecordWords(event.value);
            out_.write("Word Count = " + decimalText(event.value));
            out_.endLine();
            break;
        case SvcStep::DataWord:
            dataWordsRead_ = event.dataWordNumber;
            if (dataWordsRead_ > wordCount_) {
                if (extraWords_.empty()) {
                    extraWordsLine_ = lineNumber_;
                }
                extraWords_.feed(event.value);
            }
            decodeDataWord(event);
            break;
        case SvcStep::StrayWord:
            if (recordStarted_ && !strayWord_) {
                strayWord_ = SvcStrayWord{lineNumber_};
            }
            if (!recordStarted_) {
                takeWordBeforeFirstRecord(line, event.value);
            }
            // Only echoed: the next echo goes on along the same output line.
            break;
    }
}

void SvcFileDecoder::finish() {
    if (!recordStarted_) {
        endWordsBeforeFirstRecord();
    }
    if (reader_.inRecord()) {
        endRecord();
    }
    // Only lines without "#" after the last "#CMD#": the file was cut before that record's
    // service code. A "#CMD#" written twice elsewhere loses nothing and is read as before.
    if (recordStarted_ && !serviceCodeRead_) {
        refuse(SvcMismatchKind::EndsWithRecordStart, recordLine_);
    }
    if (variant_.refusesUnfinishedFile) {
        refuseUnfinishedFile();
    }
}

// At each record's service code: which load it opens, closes or belongs to.
void SvcFileDecoder::followLoads() {
    lastRecordDigits_ = codeDigits_;
    if (!variant_.refusesUnfinishedFile) {
        return;
    }
    if (codeDigits_ == "0306") {
        endConfiguration(false);
        configuration_ = OpenLoad{true, recordLine_, 0, 0};
    } else if (codeDigits_ == "0308") {
        endConfiguration(false);
        configuration_.open = false;
    }
    static_assert(std::tuple_size_v<decltype(otherLoads_)> == std::size(kOtherLoads));
    for (std::size_t i = 0; i < otherLoads_.size(); ++i) {
        if (sameCode(codeDigits_, kOtherLoads[i].initiate)) {
            otherLoads_[i] = OpenLoad{true, recordLine_, 0, 0};
        } else if (sameCode(codeDigits_, kOtherLoads[i].terminate)) {
            otherLoads_[i].open = false;
        }
    }
}

// A configuration ends at its Terminate_, at the next Initiate_ or at the file's end: with fewer
// devices than it announced, the module would be loaded with part of the bus.
void SvcFileDecoder::endConfiguration(bool atFileEnd) {
    if (!configuration_.open || configuration_.configured >= configuration_.announced) {
        return;
    }
    const bool cutInside = atFileEnd && isOneOf(lastRecordDigits_, "0306", "0307");
    refuse(SvcMismatchKind::DevicesMissing, configuration_.line, kInitiateLoadConfiguration,
           hex4Text(kInitiateLoadConfiguration));
    if (countMismatch_->kind == SvcMismatchKind::DevicesMissing) {
        countMismatch_->wordCount = static_cast<int>(configuration_.announced);
        countMismatch_->wordsRead = static_cast<int>(configuration_.configured);
        countMismatch_->cutInside = cutInside;
    }
}

// A file cut exactly between two records reads as a whole file of the records before the cut;
// what its records announce tells an incomplete one: a last record short of its words, or an
// end among the records of a load that no Terminate_ closed.
void SvcFileDecoder::refuseUnfinishedFile() {
    if (shortLastRecord_ && !countMismatch_) {
        countMismatch_ = shortLastRecord_;
    }
    endConfiguration(true);
    if (configuration_.open && isOneOf(lastRecordDigits_, "0306", "0307")) {
        refuse(SvcMismatchKind::LoadNotTerminated, configuration_.line, kInitiateLoadConfiguration,
               hex4Text(kInitiateLoadConfiguration));
    }
    for (std::size_t i = 0; i < otherLoads_.size(); ++i) {
        const LoadServices& load = kOtherLoads[i];
        if (otherLoads_[i].open && (sameCode(lastRecordDigits_, load.initiate) ||
                                    sameCode(lastRecordDigits_, load.load))) {
            refuse(SvcMismatchKind::LoadNotTerminated, otherLoads_[i].line, load.initiateCode,
                   hex4Text(load.initiateCode));
        }
    }
}

// A line that is not a well-formed word (a note) ends the row of words; each row is looked at
// whole when it ends.
void SvcFileDecoder::takeWordBeforeFirstRecord(std::string_view line, uint16_t word) {
    if (!isWellFormedWordLine(line)) {
        endWordsBeforeFirstRecord();
        return;
    }
    if (wordsBeforeFirstRecord_.empty()) {
        wordsBeforeFirstRecordLine_ = lineNumber_;
    }
    wordsBeforeFirstRecord_.feed(word);
}

void SvcFileDecoder::endWordsBeforeFirstRecord() {
    if (wordsBeforeFirstRecord_.wholeRecords()) {
        const uint16_t code = wordsBeforeFirstRecord_.firstWord();
        refuse(SvcMismatchKind::LostRecordStart, wordsBeforeFirstRecordLine_, code, hex4Text(code));
    }
    wordsBeforeFirstRecord_.clear();
}

void SvcFileDecoder::refuse(SvcMismatchKind kind, long long line) {
    refuse(kind, line, serviceCode_, codeDigits_);
}

void SvcFileDecoder::refuse(SvcMismatchKind kind, long long line, uint16_t serviceCode,
                            std::string_view codeDigits) {
    if (countMismatch_) {
        return;  // the first one is named
    }
    SvcCountMismatch mismatch;
    mismatch.wordsRead = dataWordsRead_;
    mismatch.wordCount = wordCount_;
    mismatch.recordLine = line;
    mismatch.serviceCode = serviceCode;
    mismatch.codeDigits = codeDigits;
    mismatch.knownService = svcServiceIndex(serviceCode) != 0;
    mismatch.kind = kind;
    countMismatch_ = std::move(mismatch);
}

// The services whose words build the tables, or that the load code follows: a word too many or
// too few there changes what the PLC is given.
bool SvcFileDecoder::refusesCountMismatch() const {
    static constexpr std::string_view kCheckedServices[] = {"0306", "0307", "0321",
                                                            "0325", "0264", "0711"};
    for (std::string_view checked : kCheckedServices) {
        if (codeDigits_ == checked) {
            return true;
        }
    }
    return svcServiceIndex(serviceCode_) == 0 || (dataWordsRead_ < wordCount_ && entryOpen());
}

// At the line that ends the record: the record's own counters still stand.
void SvcFileDecoder::endRecord() {
    if (!serviceCodeRead_) {
        return;  // a "#CMD#" written twice: the next one opens the record
    }
    if (!wordCountRead_) {
        // Cut after its service code: whatever the record held is missing.
        refuse(SvcMismatchKind::NoWordCount, recordLine_);
        return;
    }
    wordCountRead_ = false;
    if (dataWordsRead_ > wordCount_ && extraWords_.wholeRecords()) {
        const uint16_t code = extraWords_.firstWord();
        refuse(SvcMismatchKind::LostRecordStart, extraWordsLine_, code, hex4Text(code));
        return;
    }
    if (dataWordsRead_ > 0 && carriesNoDataWords(codeDigits_)) {
        refuse(SvcMismatchKind::WordlessServiceHoldsWords, recordLine_);
        return;
    }
    if (dataWordsRead_ == wordCount_) {
        return;
    }
    if (refusesCountMismatch()) {
        refuse(SvcMismatchKind::WordCount, recordLine_);
        return;
    }
    std::string warning = "WARNING: the record at line ";
    warning += decimalText(recordLine_);
    warning += " (";
    warning += svcServiceName(serviceCode_);
    warning += ") has ";
    warning += decimalText(dataWordsRead_);
    warning += " data words for a word count of ";
    warning += decimalText(wordCount_);
    out_.endOpenLine();
    out_.write(warning);
    out_.endLine();
    countWarnings_.push_back(std::move(warning));
    if (variant_.refusesUnfinishedFile && dataWordsRead_ < wordCount_) {
        SvcCountMismatch cut;
        cut.wordsRead = dataWordsRead_;
        cut.wordCount = wordCount_;
        cut.recordLine = recordLine_;
        cut.serviceCode = serviceCode_;
        cut.codeDigits = codeDigits_;
        shortLastRecord_ = std::move(cut);
    }
}

bool SvcFileDecoder::entryOpen() const {
    if (codeDigits_ == "0750") {
        return subState_ != 0 && pendingValueWords_ > 0;
    }
    if (codeDigits_ == "0321" || codeDigits_ == "0325") {
        return mapEntryOpen();
    }
    if (codeDigits_ == "0307") {
        return configurationEntryOpen();
    }
    if (codeDigits_ == "0264") {
        return crlEntryOpen();
    }
    return false;
}

void SvcFileDecoder::startRecordWords(uint16_t wordCount) {
    wordCountRead_ = true;
    wordCount_ = wordCount;
    dataWordsRead_ = 0;
    extraWords_.clear();
    subState_ = 0;
    position_ = 0;
    pendingValueWords_ = 0;
    longValue_ = 0;
    entryKind_ = MapEntryKind::None;
    entry_ = nullptr;
}

// Services are told apart by the code's digits as written; every decoded code is digits only.
void SvcFileDecoder::decodeDataWord(const SvcLineEvent& word) {
    if (codeDigits_ == "0750") {
        decodeSetValue(word);
    } else if (codeDigits_ == "0321") {
        decodeDescriptionList(word.value);
    } else if (codeDigits_ == "0325") {
        decodeReferenceList(word.value);
    } else if (codeDigits_ == "0307") {
        decodeLoadConfiguration(word.value);
    } else if (codeDigits_ == "0264") {
        decodeCrlAttributes(word.value);
    } else if (codeDigits_ == "0711") {
        decodeActivateConfiguration(word.value, word.dataWordNumber);
    } else if (codeDigits_ == "0306") {
        decodeInitiateLoadConfiguration(word.value);
    } else if (codeDigits_ == "0152") {
        decodeSetIndication(word.value);
    } else {
        decodeAnyOtherWord(word.value, word.dataWordNumber);
    }
}

// The service code and the word count are words 1 and 2 of a record, so data word n is n + 2.
void SvcFileDecoder::decodeAnyOtherWord(uint16_t word, int number) {
    out_.write("data[" + decimalText(number + 2) + "] = " + decimalText(word));
    out_.endLine();
}

void SvcFileDecoder::decodeSetValue(const SvcLineEvent& word) {
    if (subState_ == 0) {
        out_.write("  Variable Count = " + decimalText(word.value));
        out_.endLine();
        // A count of 0 announces nothing: the next word is again a count.
        if (word.value != 0 || !variant_.zeroVariableCountRepeats) {
            subState_ = 1;
        }
        return;
    }
    if (pendingValueWords_ == 0) {
        pendingValueWords_ = (word.value >> 8) & 0x0F;
        longValue_ = 0;
        out_.write("  Variable ID = " + word.digits +
                   "  Varible Word Count = " + decimalText(pendingValueWords_));
        out_.pad();
        out_.write(svcParameterName(word.value));
        out_.endLine();
        return;
    }
    longValue_ = (longValue_ << 16) | word.value;
    --pendingValueWords_;
    out_.write("    data[" + decimalText(word.dataWordNumber + 2) +
               "] = " + decimalText(word.value));
    out_.pad();
    if (pendingValueWords_ == 0) {
        out_.write(" longdata = " + decimalText(static_cast<int32_t>(longValue_)));
    }
    out_.endLine();
}

void SvcFileDecoder::decodeActivateConfiguration(uint16_t word, int number) {
    if (number == 1) {
        out_.write("  Frame = " + decimalText(word));
        out_.endLine();
    }
}

void SvcFileDecoder::decodeInitiateLoadConfiguration(uint16_t word) {
    switch (subState_) {
        case 0:
            out_.write("  New Config = " + decimalText(word));
            break;
        case 1:
            out_.write("  Frame Reference = " + decimalText(word));
            break;
        case 2:
            out_.write("  Device Count = " + decimalText(word));
            configuration_.announced = word;
            break;
        default:
            out_.write("  Extension Length = " + decimalText(word >> 8) +
                       "    Extension = " + decimalText(word & 0xFF));
            break;
    }
    out_.endLine();
    if (subState_ < 3) {
        ++subState_;
    }
}

void SvcFileDecoder::decodeSetIndication(uint16_t word) {
    static constexpr const char* kDistributionBits[] = {
        "                   bit 0 - Front Panel Display",
        "                   bit 1 - SSGI",
        "                   bit 2 - MXI",
        "                   bit 3 - Diag. Interface",
        "                   bit 4 - MPM0",
        "                   bit 5 - MPM1",
        "                   bit 6 - MPM2",
        "                   bit 7 - MPM3",
    };
    switch (subState_) {
        case 0:
            out_.write("  Indication Ability = " + decimalText(word) +
                       (word == 1 ? " (Enable)" : " (Disable)"));
            out_.endLine();
            break;
        case 1:
            out_.write("  Distribution = x" + hexText(word));
            out_.endLine();
            for (int bit = 0; bit < 8; ++bit) {
                if (word & (1u << bit)) {
                    out_.write(kDistributionBits[bit]);
                    out_.endLine();
                }
            }
            break;
        case 2:
            out_.write("  Indication_Code = " + hexText(word));
            out_.pad();
            out_.write(svcServiceName(word));
            out_.endLine();
            break;
        default:
            return;  // later words are only echoed
    }
    ++subState_;
}

bool decodeSvcLines(std::istream& input, SvcFileDecoder& decoder, SvcListingOutput& out) {
    SvcLineSource lines(input);
    std::string line;
    while (lines.next(line)) {
        decoder.decodeLine(line);
    }
    decoder.finish();
    out.finishListing();
    return !input.bad();
}

}  // namespace svc
