#include "cmd/orvex/startup.h"

int main(int argc, char** argv) { return orvex::entry::Main(argc, argv); }
