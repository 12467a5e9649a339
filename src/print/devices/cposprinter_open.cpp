#include "print/layout/cposprinter.h"

bool CPosPrinter::OpenChufang(const std::string& ip, std::string& error) {
    m_mode = 2;
    return ConnectChufang(ip, error);
}
