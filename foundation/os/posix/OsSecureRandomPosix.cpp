#include "foundation/os/OsSecureRandom.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace {

// getrandom may return fewer bytes than asked and may be interrupted: loop until all are there.
bool FromGetrandom(uint8_t* p, size_t size) {
  while (size > 0) {
    ssize_t got = getrandom(p, size, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

bool FromDevice(uint8_t* p, size_t size) {
  int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  while (size > 0 && ok) {
    ssize_t got = read(fd, p, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = false;
    } else {
      p += got;
      size -= static_cast<size_t>(got);
    }
  }
  close(fd);
  return ok;
}

}  // namespace

bool OsGetSecureRandomBytes(void* buffer, int32_t size) {
  if (size < 0 || (buffer == nullptr && size > 0)) return false;
  uint8_t* p = static_cast<uint8_t*>(buffer);
  const size_t n = static_cast<size_t>(size);
  // An old kernel without getrandom (ENOSYS) still has the device.
  return n == 0 || FromGetrandom(p, n) || FromDevice(p, n);
}
