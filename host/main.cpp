#include "main/AppMain.h"

int main(int argc, char *argv[])
{
    return velmo::runApplication(argc, argv);
}
