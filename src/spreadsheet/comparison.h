// The workbook of several tags side by side: the sheet «Сводка» with the
// overview (a row per export) and a chart per quantity (one line per tag
// on a common time axis, the limits' lines where all tags share them), then
// a sheet per export holding its table as its own report has it.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "plot/chart.h"
#include "report/excel_report.h"
#include "report/overview.h"
#include "spreadsheet/package.h"
#include "spreadsheet/workbook_model.h"

namespace vexa::sheet {

inline constexpr const char* kOverviewSheet = "Сводка";

// A sheet name from a file name: its stem, without the characters a sheet
// name cannot hold, at most 31 characters, and distinct (whatever the case)
// from the names in `taken`, which it joins.
std::string sheetNameFor(const std::string& fileName, std::set<std::string>& taken);

// The sheet below the tags' sheets, hidden, that holds the points the
// charts of «Сводка» draw: each tag's lines thinned to the chart's width.
inline constexpr const char* kChartPointsSheet = "Точки графиков";

// A chart of Excel holds at most this many series; a quantity of more tags
// (with its two limit lines) is drawn on several charts.
inline constexpr std::size_t kMaxChartSeries = 255;

class ComparisonBook {
 public:
  // With `figures`, each export's own chart is kept as the plot draws it
  // (for the comparison's PDF). With `file`, the exports' sheets are written
  // into it as they are ready, in their order, instead of being held; the
  // file is committed with the finished workbook's parts.
  explicit ComparisonBook(bool figures = false, PackageFile* file = nullptr);

  // One export, the `order`-th of the comparison (the order of its files):
  // its summary, and the workbook its own report built. Its table is
  // written and packed here, its chart's lines thinned; the report's
  // workbook may go once this returns. Exports may be added from several
  // threads, in any order; the formats and texts of their tables are taken
  // into the workbook in the exports' order, so that the workbook is the
  // same however the threads ran: an export waits until those before it
  // were added or passed.
  void add(std::size_t order, const std::string& fileName, int layout, ReportSummary summary,
           const WorkbookModel& report);
  // The `order`-th export was left out (or was added): those after it need
  // not wait for it. Every export that is not added must be passed.
  void pass(std::size_t order);

  // The finished workbook: «Сводка» first, the exports' sheets after it, in
  // their order, each named after its file, and the hidden sheet of the
  // charts' points.
  const WorkbookModel& finish(const DocumentProperties& properties);

  // Once finished: the exports in their order with their summaries, the
  // overview of «Сводка», and each export's own chart (when kept).
  const std::vector<OverviewExport>& exports() const { return exports_; }
  const Overview& overview() const { return overview_; }
  const std::vector<std::optional<plot::ChartFigure>>& figures() const { return figures_; }

 private:
  // A line of an export's chart: its quantity (the series' key and name),
  // the value axis its report drew it on, its look, and its points thinned
  // (runs of points apart where the table has a blank, a NaN between them).
  struct Line {
    std::string key;
    std::string name;
    ChartAxis axis;
    ChartSeries series;
    std::vector<plot::Point> points;
  };
  struct Added {
    std::size_t order = 0;
    std::string fileName;
    std::shared_ptr<SheetModel> sheet;  // packed
    std::vector<Line> lines;
    std::optional<ChartAxis> time;
    OverviewExport overview;
    std::optional<plot::ChartFigure> figure;
  };
  // A quantity's chart: a line per tag, on the first tag's value axis
  // widened to every tag's bounds; each line's tag is its row on «Сводка».
  struct QuantityLines {
    std::string key;
    std::string name;
    std::vector<std::pair<int, const Line*>> lines;
    ChartAxis axis;
  };
  void passLocked(std::size_t order);
  // Writes the sheets that are ready into the file, in the exports' order,
  // as far as no export before them is still on its way (all, `all`).
  void writeReady(bool all = false);

  std::mutex lock_;
  std::condition_variable turns_;
  std::size_t turn_ = 0;           // the first export neither added nor passed
  std::set<std::size_t> settled_;  // those after it that were
  bool keepFigures_;
  PackageFile* file_;
  std::set<std::size_t> taken_;    // the exports whose formats and texts were taken
  std::set<std::size_t> noSheet_;  // the exports passed without a sheet
  std::map<std::size_t, std::shared_ptr<SheetModel>> ready_;  // packed, to be written
  std::size_t nextWrite_ = 0;  // the first export not yet written or passed
  int written_ = 0;
  WorkbookModel model_;
  std::vector<Added> added_;
  std::vector<OverviewExport> exports_;
  Overview overview_;
  std::vector<std::optional<plot::ChartFigure>> figures_;
};

// The report of one export for a comparison: its workbook built as the
// report builds it, in memory and never saved; `taker` gets it with the
// summary, and takes the table and the chart's lines into the comparison.
class ComparedReport final : public ReportBuilder {
 public:
  using Taker = std::function<void(const WorkbookModel& report, ReportSummary summary)>;
  ComparedReport(xl::AutomationServer& server, const Session& session, ReportHost& host,
                 Taker taker)
      : server_(server), session_(session), host_(host), taker_(std::move(taker)) {}
  void Excel(int count, const TextTable& Arr, double OsMin1, double OsMax1, int s) override;
  bool done = false;

 private:
  xl::AutomationServer& server_;
  const Session& session_;
  ReportHost& host_;
  Taker taker_;
};

// The comparison's workbook name: «Сравнение-ddmmyy_hhmmss» in `folder`.
std::string comparisonBaseName(const std::string& folder, const CivilDateTime& now);

}  // namespace vexa::sheet
