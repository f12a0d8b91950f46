// Publishes a generated ledger of --rows rows (100,000 by default, about 1,800 pages) as PDF and
// as CSV and prints a Markdown table of the times, sizes and pages. The fonts folder must hold
// one of the default font files (scripts/bench-publish.sh puts Liberation Sans there as Arial).
//   ledgerine_publish_bench --fonts=<folder> --out=<folder> [--rows=N] [--sample=<pdf>]

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "accounts/core/CsvTablePublisher.h"
#include "accounts/core/PdfTablePublisher.h"
#include "foundation/FileInterface.h"
#include "foundation/NumberFormat.h"

namespace {

std::string Option(int argc, char** argv, const char* name, const char* fallback) {
  size_t n = std::strlen(name);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=') return argv[i] + n + 1;
  }
  return fallback;
}

// A ledger as the transaction list shows it: seven columns, a payee of varying length, a memo
// on some rows, the running balance, alternate shading and a group per month.
void MakeLedger(int rows, CPublishTableData* table) {
  table->AddColumn("Date");
  table->AddColumn("Num");
  table->AddColumn("Payee");
  table->AddColumn("Category");
  table->AddColumn("Memo");
  table->AddColumn("Amount", PublishAlignment::kRight, true);
  table->AddColumn("Balance", PublishAlignment::kRight, true);
  table->SetShading(true);
  table->SetWrappedText(true);
  static const char* const payees[] = {"Grocery Mart", "City Power & Light", "Acme Payroll",
                                       "Corner Coffee", "Mortgage Servicing Co.", "Pharmacy",
                                       "Gas Station 42", "Online Books, Inc."};
  static const char* const categories[] = {"Food:Groceries", "Utilities:Electric", "Income:Salary",
                                           "Food:Dining", "Housing:Mortgage", "Health",
                                           "Auto:Fuel", "Leisure:Books"};
  long long balance = 250000;  // cents
  int month = -1;
  for (int i = 0; i < rows; ++i) {
    int day = i / 12;  // about twelve transactions a day
    int m = (day / 30) % 12, d = day % 30 + 1, y = 2000 + day / 360;
    char date[16], num[16];
    std::snprintf(date, sizeof date, "%02d/%02d/%04d", m + 1, d, y);
    std::snprintf(num, sizeof num, i % 5 == 0 ? "%d" : "", 1000 + i / 5);
    long long cents = (i % 8 == 2) ? 250000 : -((i * 7919) % 20000 + 100);
    balance += cents;
    // The amounts read as the program writes money, so the sample page shows what users see.
    CKeelString amount = FormatCurrency(cents / 100.0), running = FormatCurrency(balance / 100.0);
    CPublishTableData::Row& row = table->AddRow(
        {date, num, payees[i % 8], categories[i % 8], i % 3 == 0 ? "Paid by card" : "",
         amount.GetNarrowText(), running.GetNarrowText()});
    if (m != month) row.startsGroup = true;
    month = m;
  }
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

long long FileSize(const std::string& path) {
  CFileInterface file;
  return file.OpenForQuery(path.c_str()) ? file.GetSize() : -1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string fonts = Option(argc, argv, "--fonts", "");
  std::string out = Option(argc, argv, "--out", ".");
  int rows = std::atoi(Option(argc, argv, "--rows", "100000").c_str());
  std::string sample = Option(argc, argv, "--sample", "");

  auto start = std::chrono::steady_clock::now();
  CPublishTableData table;
  MakeLedger(rows, &table);
  double build = Seconds(start);
  PublishTexts texts;
  texts.title = "Checking";
  texts.today = "12/18/2026";

  std::string pdfPath = out + "/ledger.pdf";
  start = std::chrono::steady_clock::now();
  CPDFInterface pdf(fonts.c_str());
  CPdfTablePublisher publisher(table, texts, nullptr);
  CKeelString message;
  PublishResult pdfResult = publisher.PublishToPDF(&pdf, pdfPath.c_str(), &message);
  double pdfSeconds = Seconds(start);
  int pages = pdf.GetWrittenPageCount();

  std::string csvPath = out + "/ledger.csv";
  start = std::chrono::steady_clock::now();
  PublishResult csvResult = PublishTableToCsv(table, texts, csvPath.c_str(), &message);
  double csvSeconds = Seconds(start);

  if (!sample.empty()) {
    // A short ledger for the picture of a first page.
    CPublishTableData small;
    MakeLedger(80, &small);
    CPDFInterface samplePdf(fonts.c_str());
    CPdfTablePublisher samplePublisher(small, texts, nullptr);
    samplePublisher.PublishToPDF(&samplePdf, sample.c_str(), &message);
  }

  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  if (pdfResult != PublishResult::kPublished || csvResult != PublishResult::kPublished) {
    std::fprintf(stderr, "publishing failed: %s\n", message.IsEmpty() ? "" : message.GetNarrowText());
    return 1;
  }
  std::printf("| what | rows | time (s) | size (MB) | pages | goal |\n");
  std::printf("|---|---:|---:|---:|---:|---|\n");
  std::printf("| PDF | %d | %.2f | %.1f | %d | under 5 s and 20 MB |\n", rows, pdfSeconds,
              FileSize(pdfPath) / 1e6, pages);
  std::printf("| CSV | %d | %.2f | %.1f | | under 0.5 s |\n", rows, csvSeconds, FileSize(csvPath) / 1e6);
  std::printf("\nTable built in memory in %.2f s; peak resident memory of the process %.0f MB.\n",
              build, usage.ru_maxrss / 1024.0);
  return 0;
}
