// A loop of 1 ms sleeps and nothing else: what a wake-up costs on this
// machine, the floor under any wait counted in polls of about a
// millisecond. Runs until it is ended.
//
//   sleep_floor

#include <ctime>

int main() {
  const timespec millisecond{0, 1000000};
  for (;;) nanosleep(&millisecond, nullptr);
}
