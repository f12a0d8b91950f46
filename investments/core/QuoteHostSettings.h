#pragma once
// The quote services' hosts as settings of the configuration file, section "StockQuote", one
// key per service. Each has a built-in default; a value that is not a plain host name (letters,
// digits, '.' and '-', with an optional ":port") is ignored, so a setting can change where
// quotes come from but cannot make a request to anything but an HTTPS host.

#include <cstdint>
#include <string>

class CLedgerineConfiguration;
class CStockQuote;

extern const char kQuoteHostSection[];
// The key of a service's host; null for a number that is no service.
const char* GetQuoteHostKey(int32_t service);
bool IsValidQuoteHost(const std::string& host);
// Gives the quote object the configured host of every service that has a valid one.
void LoadQuoteHostSettings(const CLedgerineConfiguration& configuration, CStockQuote* quote);
