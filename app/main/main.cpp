// vardum.jxt station: program entry. Start-up itself lives in app/ui/station.
#include "app/ui/station.h"

int main(int argc, char** argv) { return vardum::app::uruchomStacje(argc, argv); }
