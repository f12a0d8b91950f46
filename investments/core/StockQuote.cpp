/*
 * Turns a blank-separated list of tickers into prices and company names by fetching finance pages
 * and cutting the values out from behind fixed text markers. GetQuotes makes one result per ticker
 * and FetchQuote fills it: the path is built from the ticker, the page comes through the
 * transport, and ParseQuotePage hands it to ParsePrice and ParseName with the markers of the
 * chosen service. The symbol sets decide which exchange is tried first. Results stay in the object
 * until FreeResults or the destructor, so free them before asking for a new list.
 */
#include "investments/core/StockQuote.h"

#include <cmath>

#include "foundation/KeelFormat.h"
#include "foundation/ProgramFolders.h"
#include "foundation/TextFileReader.h"
#include "foundation/os/OsThread.h"
#include "investments/core/StockFormats.h"

namespace {

const uint32_t kPauseBetweenTickersMs = 100;
// How far a service 1 name may run before its closing quote; a page without one that close is
// not a name but the rest of a script.
const size_t kMaxNameLength = 100;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The marker's position at or after start, letters of ASCII compared without regard to case; a
// marker found at the text's first character does not count.
size_t FindMarker(const std::string& text, const std::string& marker, size_t start,
                  bool ignoreCase) {
  // An empty marker is never found, so a marker that a service leaves unset cannot match at every
  // position.
  if (marker.empty() || text.size() < marker.size()) return std::string::npos;
  for (size_t at = start; at + marker.size() <= text.size(); ++at) {
    size_t i = 0;
    while (i < marker.size() &&
           (ignoreCase ? Lower(text[at + i]) == Lower(marker[i]) : text[at + i] == marker[i])) {
      ++i;
    }
    if (i == marker.size() && at > 0) return at;
  }
  return std::string::npos;
}

// substr throws when it starts beyond the text; here a start at or past the end gives an empty
// string, as when a marker is the last thing on a page.
std::string Take(const std::string& text, size_t from, size_t count) {
  return from >= text.size() ? std::string() : text.substr(from, count);
}

void RemoveAll(std::string* text, char c) {
  std::string kept;
  for (char ch : *text) {
    if (ch != c) kept += ch;
  }
  *text = kept;
}

std::string Trim(const std::string& text) {
  const char* blanks = " \t\r\n";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Names come from pages that anyone can write: no control characters and no markup reach the
// ledger.
std::string CleanName(const std::string& name) {
  std::string clean;
  bool inTag = false;
  for (char c : name) {
    if (c == '<') inTag = true;
    // The cast keeps bytes of 0x80 and above, which are negative where char is signed and would
    // fail the test against 0x20. A tag that is never closed drops the rest of the name.
    if (!inTag && static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;
    if (c == '>') inTag = false;
  }
  return Trim(clean);
}

// Reduces the cut to digits and points before scanning, so quotes and letters around the number do
// not matter. *price is written only on success.
bool ReadPrice(std::string text, int32_t service, double* price) {
  RemoveAll(&text, '$');
  // Grouped prices ("1,234.56") read whole with every service.
  RemoveAll(&text, ',');
  // The text's own blanks go first, so that those made by the loop below are the separators:
  // "189.5" in quotes followed by a blank and 12 becomes 189.5 and 12 apart, and the scan takes
  // the first.
  if (service == kQuoteServiceGoogleFinance) RemoveAll(&text, ' ');
  for (char& c : text) {
    if (!((c >= '0' && c <= '9') || c == '.')) c = ' ';
  }
  if (service != kQuoteServiceGoogleFinance) RemoveAll(&text, ' ');
  text = Trim(text);
  double value = 0.0;
  if (text.empty() || KeelScan(text.c_str(), "%lf", &value) != 1 || !(value > 0.0) ||
      !std::isfinite(value)) {
    return false;
  }
  *price = RoundToDecimals(value, 4);
  return true;
}

bool ParsePrice(int32_t service, const std::string& page, const CStockQuoteGateway& g,
                double* price) {
  if (service == kQuoteServiceStockAnalysis) {
    // The price marker is short and can occur elsewhere on the page, so the search for it starts
    // behind the prefix.
    size_t prefix = FindMarker(page, g.PrefixMarker, 0, true);
    if (prefix == std::string::npos) return false;
    size_t marker = FindMarker(page, g.PriceMarker, prefix + g.PrefixMarker.size(), false);
    if (marker == std::string::npos) return false;
    // Eleven characters can reach past the price: 189.5,u:17 is cut back to 189.5 at the end
    // marker.
    std::string text = Take(page, marker + g.PriceMarker.size(), 11);
    size_t end = FindMarker(text, g.EndMarker, 0, false);
    if (end != std::string::npos) text = text.substr(0, end);
    RemoveAll(&text, '"');
    return ReadPrice(text, service, price);
  }
  size_t marker = FindMarker(page, g.PriceMarker, 0, true);
  if (marker == std::string::npos) return false;
  std::string text = Take(page, marker + g.PriceMarker.size(), 11);
  return !text.empty() && ReadPrice(text, service, price);
}

bool ParseName(int32_t service, const std::string& page, const CStockQuoteGateway& g,
               std::string* name) {
  size_t marker = FindMarker(page, g.NameMarker, 0, true);
  if (marker == std::string::npos) return false;
  std::string text;
  if (service == kQuoteServiceStockAnalysis) {
    // The extra 1 steps over the opening quote. When the marker ends the page, start lies beyond
    // the text and find gives npos, so substr is not reached.
    size_t start = marker + g.NameMarker.size() + 1;
    size_t close = page.find('"', start);
    if (start > page.size() || close == std::string::npos || close - start > kMaxNameLength) {
      return false;
    }
    text = page.substr(start, close - start);
  } else {
    // The end mark must lie within these 41 characters or no name is read. With service 0, Example
    // Corp (EXM) is cut at the bracket and trimmed to Example Corp.
    text = Take(page, marker + g.NameMarker.size(), 41);
    RemoveAll(&text, '"');
    size_t cut = FindMarker(text, service == kQuoteServiceGoogleFinance ? "(" : "/>", 0, false);
    if (cut == std::string::npos) return false;
    text = text.substr(0, cut);
  }
  RemoveAll(&text, '"');
  text = CleanName(text);
  // A name that was nothing but tags, control characters or blanks counts as not found, so it
  // cannot replace a stored one.
  if (text.empty()) return false;
  *name = text;
  return true;
}

std::string PercentEncode(const std::string& ticker) {
  std::string out;
  for (char c : ticker) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-') {
      out += c;
    } else {
      char hex[8];
      // The cast stops a negative char from being widened to eight hex digits, which would not fit
      // the buffer. A ^ becomes %5E and a = becomes %3D.
      KeelFormat(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      out += hex;
    }
  }
  return out;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The fixed path and page markers of a service.
void FillMarkers(int32_t service, CStockQuoteGateway* g) {
  *g = CStockQuoteGateway();
  // The reset above leaves PrefixMarker and EndMarker empty where a case does not set them;
  // ParsePrice reads those two for service 1 alone. Host is left for SetupGateway.
  switch (service) {
    case kQuoteServiceGoogleFinance:
      g->Path = "/finance/quote/";
      g->PriceMarker = "data-last-price=";
      g->NameMarker = "<meta property=\"og:title\" content=\"";
      break;
    case kQuoteServiceStockAnalysis:
      g->Path = "/stocks/";
      g->PrefixMarker = "quote:{";
      g->PriceMarker = ",p:";
      g->EndMarker = ",u:";
      g->NameMarker = "nameFull:";
      break;
    default:
      g->Path = "/investing/stock/";
      g->PriceMarker = "<meta name=\"price\" content=\"";
      g->NameMarker = "<meta name=\"name\" content=\"";
      break;
  }
}

}  // namespace

// Keeps the service within 0 to 2, which makes m_hosts[m_service] a valid index; a stored 3 or -1
// gives the default.
int32_t NormalizeQuoteService(int32_t stored) {
  return stored >= kQuoteServiceGoogleFinance && stored <= kQuoteServiceMarketWatch
             ? stored
             : kDefaultQuoteService;
}

// For 2.5 the ceiling 3 is not below 3.0, so the floor 2 is taken; for 2.6 it is below 3.1 and 3
// is taken. Half goes to the lower number, so -2.5 gives -3.
double RoundHalfDown(double y) {
  const double up = std::ceil(y);
  return up < y + 0.5 ? up : std::floor(y);
}

double RoundToDecimals(double x, int32_t decimals) {
  const double scale = std::pow(10.0, decimals);
  return RoundHalfDown(x * scale) / scale;
}

bool ParseSymbolLine(CKeelString* text) {
  std::string line = NarrowText(*text);
  size_t colon = line.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  line = line.substr(colon + 1);
  for (char& c : line) {
    if (c == '\t') c = ' ';
  }
  // Tabs are blanks by now, so either one ends the ticker. Without a blank the whole rest of the
  // line is the ticker.
  size_t blank = line.find(' ');
  if (blank != std::string::npos) line = Trim(line.substr(0, blank));
  *text = line.c_str();
  return true;
}

CStockQuote::CStockQuote(CQuoteTransport* transport, const CKeelString& symbolsFolder)
    : m_transport(transport),
      m_symbolsFolder(symbolsFolder.IsEmpty() ? GetProgramFolder() : symbolsFolder),
      m_service(kDefaultQuoteService),
      m_pauseMs(kPauseBetweenTickersMs),
      m_sleep(OsSleep),
      m_hostUnreachable(false) {
  // Every service gets a host here, and SetServiceHost ignores empty ones, so no request is made
  // to an empty host.
  for (int32_t s = 0; s < 3; ++s) m_hosts[s] = DefaultServiceHost(s);
  LoadStockSymbols();
}

CStockQuote::~CStockQuote() { FreeResults(); }

std::string CStockQuote::DefaultServiceHost(int32_t service) {
  switch (NormalizeQuoteService(service)) {
    case kQuoteServiceGoogleFinance: return "www.google.com";
    case kQuoteServiceStockAnalysis: return "stockanalysis.com";
    default: return "www.marketwatch.com";
  }
}

void CStockQuote::SetServiceHost(int32_t service, const std::string& host) {
  // An unknown service number differs from its normalized value and is ignored, which keeps the
  // index inside m_hosts.
  if (service == NormalizeQuoteService(service) && !host.empty()) m_hosts[service] = host;
}

// False means either that both sets were already filled or that the file did not load. If one set
// is empty, both are built anew.
bool CStockQuote::LoadStockSymbols() {
  if (!m_nyse.empty() && !m_nasdaq.empty()) return false;
  m_nyse.clear();
  m_nasdaq.clear();
  CKeelString path = m_symbolsFolder;
  path.Append("StockSymbols.txt");
  CReadOnlyTextFileManager file;
  if (file.LoadFile(path) != kTextFileLoaded) return false;
  for (int32_t i = 0; i < file.GetLineCount(); ++i) {
    CReadOnlyTextFileLineEntry* entry = file.GetLine(i);
    if (entry == nullptr) continue;
    CKeelString line = entry->GetText();
    // Must be decided before ParseSymbolLine cuts the exchange off the line. A line that has no
    // usable colon is stored by the hash of its full text.
    const bool nasdaq = line.FindNoCase("NASDAQ") >= 0;
    ParseSymbolLine(&line);
    (nasdaq ? m_nasdaq : m_nyse).insert(line.GetHash());
  }
  file.Close();
  return true;
}

bool CStockQuote::IsNasdaq(const CKeelString& ticker) const {
  return m_nasdaq.count(ticker.GetHash()) != 0;
}

bool CStockQuote::SetupGateway(CStockQuoteGateway* g) const {
  FillMarkers(m_service, g);
  g->Host = m_hosts[m_service];
  return true;
}

// Lower case is refused, so callers upper-case first, as BuildRequestPath does.
bool CStockQuote::IsValidTicker(const std::string& ticker) {
  if (ticker.empty() || ticker.size() > 12) return false;
  for (char c : ticker) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '^' ||
                    c == '=' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string CStockQuote::BuildRequestPath(const std::string& ticker,
                                          const std::string& exchange) const {
  const std::string upper = Upper(ticker);
  // Checked before encoding; the empty path tells FetchQuote to send nothing.
  if (!IsValidTicker(upper)) return std::string();
  CStockQuoteGateway g;
  FillMarkers(m_service, &g);
  std::string path = g.Path + PercentEncode(upper);
  // Only service 0 names the exchange: brk.b on NYSE gives /finance/quote/BRK.B:NYSE, while
  // service 1 gives /stocks/BRK.B/ for either exchange.
  if (m_service == kQuoteServiceGoogleFinance) path += ":" + Upper(exchange);
  if (m_service == kQuoteServiceStockAnalysis) path += "/";
  return path;
}

bool CStockQuote::ParseQuotePage(int32_t service, const std::string& page,
                                 CStockQuoteResult* result) {
  service = NormalizeQuoteService(service);
  CStockQuoteGateway g;
  FillMarkers(service, &g);
  double price = 0.0;
  std::string name;
  const bool gotPrice = ParsePrice(service, page, g, &price);
  const bool gotName = ParseName(service, page, g, &name);
  // Price and name are found independently, and one that is missing leaves its field in the result
  // as it was.
  if (gotPrice) result->Price = price;
  if (gotName) result->CompanyName = name.c_str();
  return gotPrice || gotName;
}

bool CStockQuote::FetchQuote(CStockQuoteResult* result, const std::string& exchange) {
  if (m_transport == nullptr || exchange.empty()) return false;
  const std::string path = BuildRequestPath(NarrowText(result->Ticker), exchange);
  if (path.empty()) return false;
  QuoteHttpReply reply =
      m_transport->Get(m_hosts[m_service], path, kQuoteTimeoutMs, kMaxQuotePageBytes);
  // Only this kind sets the flag that ends the whole run; a time-out or a status such as 404 fails
  // this request alone, and GetQuotes goes on.
  if (reply.kind == QuoteHttpReply::kHostUnreachable) {
    m_hostUnreachable = true;
    return false;
  }
  if (reply.kind != QuoteHttpReply::kReplied || reply.status != 200) return false;
  // Holds the limit even if a transport returns more than it was asked for.
  if (reply.body.size() > static_cast<size_t>(kMaxQuotePageBytes)) {
    reply.body.resize(kMaxQuotePageBytes);
  }
  return ParseQuotePage(m_service, reply.body, result);
}

bool CStockQuote::GetQuotes(const CKeelString& tickers) {
  m_hostUnreachable = false;
  if (tickers.IsEmpty()) return false;
  std::string text = Upper(NarrowText(tickers));
  size_t start = 0;
  // The bound includes the text's size, so a trailing blank or two blanks in a row make a result
  // with an empty ticker. Its request path is empty, so nothing is fetched for it.
  while (start <= text.size()) {
    size_t blank = text.find(' ', start);
    if (blank == std::string::npos) blank = text.size();
    CStockQuoteResult* result = new CStockQuoteResult;
    result->Ticker = text.substr(start, blank - start).c_str();
    m_results.push_back(result);
    start = blank + 1;
  }
  bool any = false;
  // Runs over the whole list, so results kept from an earlier call would be fetched again.
  for (size_t i = 0; i < m_results.size() && !m_hostUnreachable; ++i) {
    CStockQuoteResult* result = m_results[i];
    const bool nasdaq = IsNasdaq(result->Ticker);
    bool got = FetchQuote(result, nasdaq ? "NASDAQ" : "NYSE");
    // The other exchange is tried when the first gave neither price nor name, but not once the
    // host is known to be unreachable.
    if (!got && !m_hostUnreachable) got = FetchQuote(result, nasdaq ? "NYSE" : "NASDAQ");
    any = any || got;
    // No wait follows the last ticker, and none separates the two exchanges of one ticker.
    if (i + 1 < m_results.size() && !m_hostUnreachable) m_sleep(m_pauseMs);
  }
  return any;
}

// A non-null result does not mean that a quote came: a ticker whose fetch failed or was skipped
// keeps price 0 and an empty name. The object owns the result, and the pointer is valid until
// FreeResults.
const CStockQuoteResult* CStockQuote::GetQuoteResult(const CKeelString& ticker) const {
  if (ticker.IsEmpty()) return nullptr;
  for (const CStockQuoteResult* r : m_results) {
    if (r->Ticker.CompareNoCase(ticker) == 0) return r;
  }
  return nullptr;
}

bool CStockQuote::FreeResults() {
  if (m_results.empty()) return false;
  for (CStockQuoteResult* r : m_results) delete r;
  m_results.clear();
  return true;
}
