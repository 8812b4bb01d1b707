// The operator's script for `velmo run --operator SCRIPT`: one action a line, performed in order on
// the windows the run shows. Blank lines and lines starting with "#" are ignored; words are
// separated by blanks.
//
//     run              press Run in the test guide window, once it is idle
//     stop             press Stop in the test guide window (also while a test runs)
//     next | prev      press Next | Previous, once the guide is idle
//     skip | na        press Skip | Not applicable, once the guide is idle
//     abort yes|no     press Abort (also while a test runs) and answer the question yes or no;
//                      in the inspection window "abort yes" presses its Abort
//     calibrate SERIAL press Calibrate in the idle guide; in the calibration window press Calibrate,
//                      wait for the reading, enter SERIAL where the tester leaves the serial
//                      number open, then Save & Close (Cancel when saving is not possible)
//     wait MS          wait MS milliseconds (0 to 600000) before the next action
//     expect STATUS    once the guide is idle, the shown element's status must be STATUS: passed,
//                      failed, na, aborted, notrun (or 1, 2, 3, 4, 0); a mismatch is reported and
//                      makes the run fail, and the script goes on
//     check N passed|failed|na [REMARK]
//                      in the inspection window, answer item N (from 1) so, with the remark
//                      (the rest of the line); at the next action that is no "check", the
//                      items still open are answered passed, as auto does, and OK is pressed
// A tester message (the pretest prompt) is acknowledged whenever it appears. When the script has
// no action left, the operator goes on as `--operator auto` does, which answers every item of an
// inspection that is still open "passed".
#pragma once

#include "workbench/run/RunTexts.h"

#include <QString>

#include <optional>
#include <vector>

namespace workbench {

struct OperatorAction {
    enum class Kind { Run, Stop, Next, Previous, Skip, NotApplicable, Abort, Calibrate, Wait, Expect, Check };
    Kind kind = Kind::Run;
    int line = 0;
    // abort: the answer.
    bool yes = false;
    // calibrate: the serial number; check: the remark.
    QString text;
    // check: the item's number and its answer ("passed", "failed", "na").
    int item = 0;
    QString answer;
    // wait: milliseconds.
    int milliseconds = 0;
    // expect: the status.
    Outcome expected = Outcome::Passed;
};

class OperatorScript {
public:
    // The script in `text`; nothing with `problem` set to "SOURCE:LINE: message" for the first bad
    // line.
    static std::optional<OperatorScript> parse(const QString& text, const QString& source, QString& problem);
    static std::optional<OperatorScript> load(const QString& path, QString& problem);

    const std::vector<OperatorAction>& actions() const noexcept { return m_actions; }

    // The outcome a status word or number of `expect` names.
    static std::optional<Outcome> outcomeNamed(const QString& word);

private:
    std::vector<OperatorAction> m_actions;
};

} // namespace workbench
