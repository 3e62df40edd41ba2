/*
 * Hands the arguments over unconverted; what start_program returns becomes the exit status.
 */
#include "app/start.h"

int main(int argc, char** argv)
{
    return app::start_program(argc, argv);
}
