// One tester session as a test run takes it, shown step by step: the plug-in's session opens the
// port assigned to "VORN(IN)" in the registry store, runs one test and ends the session, and every
// event it raises is printed with what it means. The tester's identity goes into the shared tester
// data, as during a run.
//
//   vorn-session-demo [TEST [LEAD]]     (default: test 610, lead code 1)
#include "TesterHost.h"

#include "platform/automation/Conversions.h"
#include "velmoVORN/instrument/CVORNData.h"
#include "velmoVORN/instrument/CVORNInstrument.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The default branch also covers codes outside the list, so a caller can pass the result straight
// to a %s without a null check.
const char* stateMeaning(LONG state)
{
    switch (state) {
    case CVORNInstrument::csErrorReply: return "the tester answered with an error";
    case CVORNInstrument::csUnexpectedReply: return "the tester answered with an unexpected word";
    case CVORNInstrument::csRemoteEnded: return "remote mode ended";
    case CVORNInstrument::csRemoteEntered: return "remote mode entered";
    case CVORNInstrument::csTestStarted: return "the test started";
    case CVORNInstrument::csResultReady: return "the result is in";
    case CVORNInstrument::csNoReply: return "no reply after three transmissions";
    case CVORNInstrument::csCommandFailed: return "the tester refused the command";
    case CVORNInstrument::csTestNotSupported: return "the tester does not support the test";
    default: return "unknown state";
    }
}

// Goes through UTF-16 to UTF-8. A value that has no text form comes out as "?", so a handler can
// print whatever item the tester sent without checking it first.
std::string text(const Variant& value)
{
    std::u16string out;
    if (FAILED(automation::variantToText(*value.get(), out))) return "?";
    return automation::toUtf8(out);
}

std::string utf8(const std::u16string& value) { return automation::toUtf8(value); }

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication is constructed, which picks its platform plug-in then. The
    // fallback applies only when all three variables are absent, so a real display or an explicit
    // choice of platform wins.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        std::printf("usage: vorn-session-demo [TEST [LEAD]]   (default: test 610, lead code 1)\n"
                    "Runs one tester session on the port assigned to \"VORN(IN)\" and prints every event it raises.\n");
        return 0;
    }
    // Any leading dash counts as an option, so a negative test number such as -5 ends here with
    // exit code 2 too.
    if (first.starts_with("-")) {
        std::fprintf(stderr, "vorn-session-demo: unknown option \"%s\" (see --help)\n", argv[1]);
        return 2;
    }
    QApplication app(argc, argv);
    const auto testNo = static_cast<std::int16_t>(argc > 1 ? std::atoi(argv[1]) : 610);
    const auto leadCode = static_cast<std::int16_t>(argc > 2 ? std::atoi(argv[2]) : 1);

    tester_host::registerClasses();
    ComPtr<CVORNInstrument> session = make<CVORNInstrument>();
    CVORNInstrument::Handlers handlers;
    // Items 0 to 2 are type, serial number and firmware. Storing them here is what lets the
    // closing line of main print them from the shared data once the session is over.
    handlers.GotMtiData = [](CVORNInstrument::ReplyItems& data) {
        TesterData().StoreTesterData(data);
        std::printf("  GotMtiData: tester type %s, serial number %s, firmware %s\n", text(data[0]).c_str(),
                    text(data[1]).c_str(), text(data[2]).c_str());
    };
    // Captures the session pointer by reference, so that variable has to outlive every call of
    // this handler.
    handlers.ResultReceived = [&session](LONG& state, SHORT test) {
        std::printf("  ResultReceived: state %d (%s), test %d\n", static_cast<int>(state), stateMeaning(state),
                    static_cast<int>(test));
        // The reply items are read only in this state; in the others only the state line is
        // printed.
        if (state == CVORNInstrument::csResultReady)
            std::printf("    reading %s, over-range \"%s\", unit %s\n", text(session->ReplyData(2)).c_str(),
                        text(session->ReplyData(3)).c_str(), text(session->ReplyData(4)).c_str());
    };
    handlers.MessageSent = [](LONG state, SHORT, SHORT) {
        std::printf("  MessageSent: %d (the tester was not in remote mode)\n", static_cast<int>(state));
    };
    // Subscribed before the port is opened so that no event is missed. The subscription is kept in
    // a variable declared after the session, so it is destroyed before the session pointer is.
    CVORNInstrument::Subscription subscription = session->Subscribe(std::move(handlers));

    session->OpenPort();
    // OpenPort's outcome is read from the port number: anything below 1 means no port, and main
    // leaves before a test is tried.
    if (session->PortNumber() < 1) {
        std::fprintf(stderr, "vorn-session-demo: no port is assigned to VORN(IN) (velmo ports assign)\n");
        return 1;
    }
    std::printf("port %d opened; running test %d with lead code %d\n", session->PortNumber(), testNo, leadCode);
    // Redirected output is buffered in blocks; the flush brings this line out before the test
    // begins.
    std::fflush(stdout);
    // Nothing is taken from the call itself: the outcome reaches the output through the handlers
    // above, and the exit code stays 0 whichever state they report.
    session->RunTest(testNo, leadCode);
    std::printf("ending the session\n");
    session->EndSession();
    std::printf("tester data: type %s, serial number %s, firmware %s, lead calibration %d mOhm\n",
                utf8(TesterData().MtiType()).c_str(), utf8(TesterData().SerialNumber()).c_str(),
                utf8(TesterData().FirmwareVersion()).c_str(), TesterData().CalibValue());
    return 0;
}
