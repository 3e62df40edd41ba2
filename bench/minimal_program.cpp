// The yardstick of a session's cost: the smallest C++ program that reads an
// integer and writes it, built with the program's compiler and flags.
#include <iostream>

int main()
{
    int n = 0;
    std::cin >> n;
    std::cout << n << '\n';
}
