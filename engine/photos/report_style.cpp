/*
 * Assembles a page's CSS from fixed text blocks for the screen, for windows up to 640px and for
 * print, plus one font rule computed from chart_print_text_px. The blocks are joined in that order
 * because rules of equal weight are settled by position: the later one wins. A sheet of paper can
 * be narrower than 640px too, so the print rules have to come after the narrow ones to override
 * them.
 */
#include "photos/report_style.h"

#include "photos/flight_charts.h"

namespace rnxmark {
namespace {

// These rules hold for every medium until a later block overrides them. Charts keep at least
// 1000px here, so in a narrower .chart box they scroll sideways instead of shrinking their text.
// Chart parts classed .lp are hidden here and shown by the print block, which hides .ls in turn;
// .ls needs no rule here because it shows by default.
constexpr const char* screen = R"(
:root{color-scheme:light}
body{margin:0;background:#f4f6f9;color:#1c2631;font:14px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,"DejaVu Sans",sans-serif}
main{max-width:1160px;margin:0 auto;padding:22px 20px 36px}
h1{font-size:22px;margin:0 0 2px}
h2{font-size:17px;margin:0 0 8px;overflow-wrap:anywhere}
h3{font-size:14px;margin:18px 0 4px;color:#2b3846}
.sub{color:#5b6675;margin:0 0 10px;overflow-wrap:anywhere}
.facts{display:flex;flex-wrap:wrap;gap:4px 28px;margin:0 0 14px}
.facts div{min-width:0;max-width:100%}
.facts dt{color:#5b6675;font-size:11px;text-transform:uppercase;letter-spacing:.05em}
.facts dd{margin:0;overflow-wrap:anywhere}
section .facts{margin:0 0 12px}
.verdict{border-radius:8px;border-left:6px solid;padding:10px 16px;margin:0 0 14px;background:#fff}
.verdict strong{font-size:18px}
.verdict p{margin:4px 0 0}
.v-agree{border-color:#1e9e57;background:#e9f6ee}
.v-disagree{border-color:#ef7d00;background:#fdf1e4}
.v-unknown{border-color:#c62828;background:#fbe9e9}
.counts{display:flex;flex-wrap:wrap;gap:10px;margin:0 0 16px}
.count{background:#fff;border:1px solid #dbe2ea;border-radius:8px;padding:8px 16px;min-width:110px}
.count b{display:block;font-size:24px;font-variant-numeric:tabular-nums}
.count span{color:#5b6675;font-size:12px;text-transform:uppercase;letter-spacing:.05em}
.count small{color:#5b6675}
.count.bad b{color:#d62c2c}
.count.changed b{color:#1e7fbf}
section{background:#fff;border:1px solid #dbe2ea;border-radius:10px;padding:16px 20px 18px;margin:0 0 18px}
.log{list-style:none;margin:0;padding:0;font:12px/1.55 ui-monospace,"DejaVu Sans Mono",Consolas,monospace;color:#3a4654}
.note{color:#5b6675;font-size:12.5px;margin:0 0 6px}
.legend{display:flex;flex-wrap:wrap;gap:4px 16px;font-size:12.5px;color:#3a4654;margin:2px 0 6px}
.sw{display:inline-block;width:11px;height:11px;border-radius:2px;margin-right:6px;vertical-align:-1px}
svg{display:block;width:100%;height:auto}
.chart{overflow-x:auto}
.chart svg{min-width:1000px}
svg .lp{display:none}
table{border-collapse:collapse;width:100%;font-size:13px}
th,td{text-align:left;padding:4px 8px;border-bottom:1px solid #edf0f4;vertical-align:top}
th{color:#5b6675;font-weight:600;border-bottom:1px solid #dbe2ea}
td.k,td.n{white-space:nowrap}
td.n{font-variant-numeric:tabular-nums}
td.p{overflow-wrap:break-word}
.table{overflow-x:auto}
footer{color:#8a95a3;font-size:12px;text-align:center}
)";

// A window too narrow for the page's margins and tiles: less of both. The
// charts keep a width where their text is read, and scroll.
constexpr const char* narrow = R"(
@media (max-width:640px){
main{padding:12px 8px 24px}
section{padding:12px 10px 14px}
h1{font-size:20px}
.count{min-width:0;flex:1 1 40%;padding:6px 12px}
.count b{font-size:20px}
}
)";

// Paper: no backgrounds, a heading on the page of what it heads, the
// charts at the paper's width with their text at the printed size.
constexpr const char* paper = R"(
@media print{
@page{margin:12mm}
body{background:#fff;font-size:10pt}
main{max-width:none;padding:0}
section{border:0;border-radius:0;padding:0;margin:0 0 12px}
.verdict,.v-agree,.v-disagree,.v-unknown,.count{background:#fff}
.count{border-color:#b9c3ce;min-width:0;padding:4px 12px}
.count b{font-size:18px}
h1,h2,h3,.note,.legend,.sub{break-after:avoid;page-break-after:avoid}
.verdict,.counts,.facts,svg,tr,li{break-inside:avoid;page-break-inside:avoid}
thead{display:table-header-group}
.chart,.table{overflow:visible}
td.p{overflow-wrap:anywhere}
td.k{white-space:normal}
.chart svg{min-width:0}
svg .ls{display:none}
svg .lp{display:inline}
)";

}  // namespace

std::string report_style() {
    // The text of paper ends while its @media print block is still open, so the svg text rule
    // added here applies to print alone, and the last brace closes that block. Without the brace,
    // any CSS put after this would count as print rules too. The cast drops a fraction: a size of
    // 13.6 would be written as 13px.
    return std::string(screen) + narrow + paper + "svg text{font-size:" +
           std::to_string(static_cast<int>(chart_print_text_px)) + "px}\n}\n";
}

}  // namespace rnxmark
