/*
 * Starts logging first, so it is ready while the settings load.
 */
#include "appconfig.h"
#include "loginit.h"
#include "params.h"

int main() {
    CLogInit log_init;
    log_init.Init();
    LoadAppConfig();
    LoadParams();
    return 0;
}
