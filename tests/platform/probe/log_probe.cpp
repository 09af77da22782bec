// Child process of the log tests: loading the library opens the log in the TMPDIR that the
// test gives it; the scenario named by the first argument then writes to the log. Exits 0
// when the scenario ran, 2 for an unknown scenario, 3 when a descriptor that the test
// closed was found open.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "rezarizede/context.h"
#include "rezarizede/diagnostics.h"
#include "rezarizede/matrix.h"

namespace {

void messages() {
  qvge_print_message("value %d", 3);
  qvge_print_message("%s", "|50%");
  qvge_print_message("|%d%%|", 7);
}

void longMessage() {
  const std::string text(4000, 'x');
  qvge_print_message("%s|", text.c_str());
}

void matrices() {
  const double block[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  qvge_print_matrix("M", 2, 3, block, 4);
  const double tiny[2] = {-1e-12, 2.5};
  qvge_print_matrix("", 1, 2, tiny, 2);
  const double signs[3] = {-0.0, -1e-10, -123.25};
  qvge_print_matrix(nullptr, 1, 3, signs, 3);
  qvge_print_matrix("no rows", 0, 3, block, 4);
  qvge_print_matrix("no columns", 2, 0, block, 4);
}

// The same storage printed under both forms.
void matrixObject() {
  QvGeMatrix m;
  m(0, 3) = 5.0;
  m(3, 0) = -2.5;
  m(1, 2) = 1e-12;
  QvGeContext::gMatrixForm = kRowVectors;
  qvge_print_matrix(m);
  QvGeContext::gMatrixForm = kColumnVectors;
  qvge_print_matrix(m);
}

// Started with the standard descriptors listed in `closed` (digits 0 to 2) closed: each
// must still be closed after load, whatever the library opened. Then writes the messages
// to the log and the program's own output to each closed stream, which must go nowhere.
int closedStreams(const char* closed) {
  bool taken = false;
  for (const char* c = closed; *c != '\0'; ++c) {
    if (::fcntl(*c - '0', F_GETFD) != -1) {
      taken = true;
    }
  }
  messages();
  if (std::strchr(closed, '1') != nullptr) {
    std::fputs("stdout|", stdout);
    std::fflush(stdout);
  }
  if (std::strchr(closed, '2') != nullptr) {
    std::fputs("stderr|", stderr);
  }
  return taken ? 3 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "closed-streams") == 0) {
    return closedStreams(argv[2]);
  }
  if (argc != 2) {
    return 2;
  }
  const char* scenario = argv[1];
  if (std::strcmp(scenario, "load") == 0) {
    return 0;
  }
  if (std::strcmp(scenario, "messages") == 0) {
    messages();
    return 0;
  }
  if (std::strcmp(scenario, "long-message") == 0) {
    longMessage();
    return 0;
  }
  if (std::strcmp(scenario, "matrices") == 0) {
    matrices();
    return 0;
  }
  if (std::strcmp(scenario, "matrix-object") == 0) {
    matrixObject();
    return 0;
  }
  return 2;
}
