// What `evalon-host calc` prints on standard output: one line per message box
// as it is shown, per signal as the module creates it, and per dialog dump.
//
// Text lines (UTF-8; line breaks inside texts shown as the two characters \n):
//   [caption] text
//   signal short="ВС-1" long="P" units="MW","-" color=16777215 position=0 draw=0 count=200
//   dialog expr="P=U1*I1" caret=7 name="P=U1*I1" unit="" unit_caption="&Единицы ..."
//          unit_enabled=true color=16777215 position=0 on_error=1 open=true   (one line)
// With --values a signal line ends in values=v0,v1,... (shortest round-trip
// float texts). In quoted fields a quote and a backslash are escaped.
//
// JSON lines (--json), one object per line, texts in UTF-8 exactly as the
// module holds them (line breaks kept):
//   {"event":"message","caption":…,"text":…,"icon":"stop"}
//   {"event":"signal","short":…,"long":…,"units":[…,…],"color":…,"position":…,
//    "draw":…,"count":…[,"values":[…]]}
//   {"event":"dialog","expr":…,"caret":…,"name":…,"unit":…,"unit_caption":…,
//    "unit_enabled":…,"color":…,"position":…,"on_error":…,"open":…}
//
// Texts come in as Windows-1251 and are converted here, at the edge. Each
// line is flushed at once so that it stands in order with the program's
// messages on standard error.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "host/quandle/Store.h"
#include "platform/headless/Automation.h"

namespace hostbatch {

// The dialog's state for --dump (texts 1251).
struct DialogState {
  std::string expr;
  int caret = 0;
  std::string name;
  std::string unit;
  std::string unitCaption;
  bool unitEnabled = true;
  std::uint32_t color = 0;
  int position = 0;
  int onError = -1;
  bool open = false;
};

class BatchPrinter {
 public:
  BatchPrinter(std::ostream& out, bool json, bool values);

  void Message(const platform::headless::MessageBoxRequest& box);
  void Signal(const quandle::Signal& signal);
  void Dialog(const DialogState& state);

 private:
  void Line(const std::string& line);

  std::ostream& out_;
  bool json_;
  bool values_;
};

}  // namespace hostbatch
