/*
 * Builds a one-page printout of a system profile and prints it. ProfileReportLines lays the page
 * out through Page, which places each line at a position measured in the printer's character width
 * and height and moves a running y down as lines are added. The section helpers append the
 * connection, module configuration and option lines in turn. PrintProfile starts the print job
 * first, then contacts the module, gathers the context and sends every laid-out line to the job
 * before ending it.
 */
#include "downloader/dialogs/profile_printing.h"

#include <cstdarg>
#include <ctime>

#include "downloader/formatted_text.h"
#include "downloader/settings/settings.h"

namespace ui = platform::ui;

namespace {

// The format attribute lets GCC and Clang check each call's arguments against its printf-style
// format string.
std::string Format(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// A printout line holds a field of up to 1023 characters (the host) beside its label.
std::string Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormattedText(2047, format, arguments);
    va_end(arguments);
    return text;
}

// Only exactly 1 reads as Yes; 0, 2 or any other value prints NO.
const char* YesNo(int32_t field) {
    return field == 1 ? "Yes" : "NO";
}

class Page {
  public:
    // The first line goes five line heights below the top of the page.
    explicit Page(const ui::PrintMetrics& metrics)
        : w_(metrics.charWidth), h_(metrics.charHeight), width_(metrics.pageWidth), y_(5 * h_) {}

    // A line at the left margin, then `advance` lines down.
    void Line(std::string text, int advance = 1) {
        lines_.push_back({10 * w_, y_, std::move(text)});
        y_ += advance * h_;
    }
    void RightAligned(std::string text) {
        // Ends the text ten characters from the right edge: page width 800, character width 8 and
        // a 12-character name give x = 800 - 80 - 96 = 624. y does not move, so the text shares
        // the row of the line before it.
        const int x = width_ - 10 * w_ - static_cast<int>(text.size()) * w_;
        lines_.push_back({x, y_, std::move(text)});
    }
    void Centred(std::string text, int advance) {
        // A 23-character title on an 800-wide page with character width 8 starts at (800 - 184) /
        // 2 = 308.
        const int x = (width_ - static_cast<int>(text.size()) * w_) / 2;
        lines_.push_back({x, y_, std::move(text)});
        y_ += advance * h_;
    }
    void Down(int advance) { y_ += advance * h_; }
    // Hands the collected lines over by move, so it is called once, after the page is complete.
    std::vector<PrintedLine> Lines() { return std::move(lines_); }

  private:
    int w_, h_, width_, y_;
    std::vector<PrintedLine> lines_;
};

void ConnectionLines(Page& page, const SystemProfile& r) {
    page.Line("--- Connection Settings ---");
    if (r.connectMode == kConnectSerial) {
        page.Line("Connection mode: Serial");
        // "ASCII " is put just before "drop" only when the profile's ascii field is exactly 1.
        page.Line(Format("%s: %s,%s,%i,%i %s drop %li", r.portName.c_str(), r.baudText.c_str(),
                         r.parityText.c_str(), r.dataBits, r.stopBits, r.ascii == 1 ? "ASCII " : "",
                         static_cast<long>(r.drop)));
    } else if (r.connectMode == kConnectTcp) {
        page.Line("Connection mode: TCP/IP");
        page.Line(Format("   Address: %s:%li drop %li", r.host.c_str(),
                         static_cast<long>(r.tcpPort), static_cast<long>(r.drop)));
    } else {
        // Any other mode prints the label with nothing after it.
        page.Line("Connection mode: ");
    }
    page.Line(Format("Application space: %i", r.channel), 2);
}

void PortLines(Page& page, const char* title, uint16_t word) {
    page.Line(title);
    // The rate the port runs at, as the configuration dialog shows it: 57600 too.
    page.Line(Format("Baud Rate: %s", BaudRateText(PortBaudCode(word)).c_str()));
    page.Line(Format("Parity: %s", PortHasParity(word) ? "Even" : "None"));
    page.Line(Format("Drop: %li", static_cast<long>(PortDrop(word))), 2);
}

std::string AddressText(const char* label, const CommConfigBlock& block, size_t first) {
    return Format("%s: %li.%li.%li.%li", label, static_cast<long>(block[first]),
                  static_cast<long>(block[first + 1]), static_cast<long>(block[first + 2]),
                  static_cast<long>(block[first + 3]));
}

void ModuleLines(Page& page, const ReportContext& context) {
    // Without a completed module job none of the block is printed, only this line and a blank one.
    if (context.module != ModuleJob::kDone) {
        page.Line("Failed to read comm configuation", 2);
        return;
    }
    const CommConfigBlock& block = context.config;
    PortLines(page, "--- Port 1 Configuation ---", block[kSerialPort1Word]);
    PortLines(page, "--- Port 2 Configuation ---", block[kSerialPort2Word]);
    page.Line("--- Ethernet Port Configuation ---");
    page.Line(AddressText("IP", block, kIpAddressWord));
    page.Line(AddressText("Subnet", block, kSubnetMaskWord));
    page.Line(AddressText("Gateway", block, kGatewayWord));
    page.Line(Format("Port: %li", static_cast<long>(block[kTcpPortWord])));
    page.Line(Format("Drop: %li", static_cast<long>(block[kEthernetDropWord])), 2);
}

void OptionLines(Page& page, const SystemProfile& r) {
    page.Line("--- Advanced Configuation ---");
    page.Line(Format("Maximum retries: %li", static_cast<long>(r.retries)));
    page.Line(Format("Communication timeout: %li", static_cast<long>(r.timeoutMs)), 2);
    page.Line(Format("Status Register: %li", static_cast<long>(r.statusRegister)));
    page.Line(Format("Run Pointer: %li", static_cast<long>(r.runRegister)), 2);
    page.Line(Format("Force Write to Flash: %s", YesNo(r.forceFlash)));
    page.Line(Format("Auto Start: %s", YesNo(r.autoStart)));
    page.Line(Format("Load Program: %s", YesNo(r.loadProgram)));
    // Advance 0: nothing follows this line on the page.
    page.Line(Format("Erase Flash: %s", YesNo(r.eraseFlash)), 0);
}

std::string PrintedAt() {
    const std::time_t now = std::time(nullptr);
    char text[32] = "";
    // If localtime fails the text stays empty and the page's first line reads "Printed " alone.
    if (const std::tm* local = std::localtime(&now)) {
        std::strftime(text, sizeof text, "%m/%d/%y %H:%M:%S", local);
    }
    return text;
}

}  // namespace

std::vector<PrintedLine> ProfileReportLines(const SystemProfile& record,
                                            const ReportContext& context) {
    Page page(context.metrics);
    page.Line("Printed " + context.printedAt, 0);
    // The module name shares the timestamp's row, right-aligned, and only when the module was
    // reached.
    if (context.module == ModuleJob::kDone)
        page.RightAligned(context.moduleName);
    page.Down(3);
    page.Centred(Format("---- %s ----", "VEXIM Profile"), 2);
    page.Line("--- File Settings ---");
    page.Line(Format("Profile: %s", context.profileName.c_str()));
    page.Line(Format("Filename: %s", record.fileName.c_str()), 2);
    ConnectionLines(page, record);
    ModuleLines(page, context);
    OptionLines(page, record);
    return page.Lines();
}

void PrintProfile(ui::Window owner, const SystemProfile& record) {
    ui::PrintJob job;
    // The printer is chosen before the module is contacted, so Cancel or a failed start prints
    // nothing and never touches the link.
    switch (job.Begin(owner, "VEXIM Profile")) {
        case ui::PrintJob::Start::Cancelled:
            return;
        case ui::PrintJob::Start::Failed:
            ui::ShowMessageBox(owner, "Printing failed", "Error", ui::Buttons::Ok, ui::Icon::Stop);
            return;
        case ui::PrintJob::Start::Printing:
            break;
    }
    ReportContext context;
    context.metrics = job.Metrics();
    context.module = ConnectModule();
    // Name and configuration are taken after ConnectModule returns, so the page shows what that
    // call left in moduleName and commConfig.
    context.moduleName = moduleName;
    context.config = commConfig;
    context.printedAt = PrintedAt();
    context.profileName = loadOptions.profileName;
    for (const PrintedLine& line : ProfileReportLines(record, context)) {
        job.Text(line.x, line.y, line.text);
    }
    job.End();
}
