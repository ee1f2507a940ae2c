// The yardstick for peak memory: an ordinary C++ program that prints one line.
#include <iostream>

int main() {
  std::cout << "one line\n";
}
