#include "foundation/Comparisons.h"

namespace {

int Sign(int64_t value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

bool BeginsWithDigit(const CKeelString& text) {
  CKeelString first = text.Substring(0, 0);
  return first.ContainsDigit();
}

}  // namespace

bool AreNearlyEqual(double a, double b, double epsilon) {
  const double difference = a - b;
  return (difference < 0 ? -difference : difference) < epsilon;
}

int CompareNatural(const CKeelString& a, const CKeelString& b) {
  if (!a.ContainsDigit() || !b.ContainsDigit()) return Sign(a.CompareNoCase(b));
  int64_t numberA = 0, numberB = 0;
  CKeelString restA, restB;
  a.SplitNumber(&numberA, &restA);
  b.SplitNumber(&numberB, &restB);
  const int numbers = numberA < numberB ? -1 : (numberA > numberB ? 1 : 0);
  const int rests = Sign(restA.CompareNoCase(restB));
  if (rests == 0) return numbers;
  // Only when both texts lead with their numbers may the numbers decide over different rests;
  // looking at one side alone made the order depend on the order of the arguments.
  if (BeginsWithDigit(a) && BeginsWithDigit(b)) return numbers != 0 ? numbers : rests;
  return Sign(a.CompareNoCase(b));
}
