#include "tool/cposprinter.h"

bool CPosPrinter::OpenChufang(const std::string& ip, std::string& error) {
    m_mode = 2;
    return ConnectChufang(ip, error);
}

bool CPosPrinter::IsChufangOpen() const { return m_socket.is_open(); }

void CPosPrinter::CloseChufang() {
    boost::system::error_code ignored;
    m_socket.close(ignored);
}
