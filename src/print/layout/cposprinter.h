#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/usb_printer.h"
#include "print/settings/chufangprinter.h"
#include "print/settings/layoutsettings.h"
#include "print/layout/printoutcome.h"
#include "print/settings/shouyinsetting.h"

class CWaimaiOrder;
class CWaimaiOrderItem;

// A kitchen printer's tickets sent to another printer because their own could
// not print: headed "转自 <from>" and laid out for the paper of the printer
// they went to ("58" or "80", the receipt paper when that is the receipt printer).
struct ChufangMove {
    std::string from;
    std::string guige;
};

// The one class that talks to printers: the USB receipt printer at the counter
// (m_mode 1) and the network kitchen printers (any other m_mode), behind the
// raw writes WriteBuf/WriteData and a handful of ESC/POS commands. One
// instance per print job, used by one thread, destroyed when the job returns.
// Texts handed to the commands are GBK bytes.
class CPosPrinter {
public:
    CPosPrinter();
    ~CPosPrinter();
    CPosPrinter(const CPosPrinter&) = delete;
    CPosPrinter& operator=(const CPosPrinter&) = delete;

    // Finds the USB receipt printer and opens it exclusively; true when open.
    bool InitShouyin();

    // Raw writes, bytes unchanged. USB: nonzero when every byte was taken
    // within the write deadline, 0 otherwise; after a failure the device is
    // released and later writes fail at once. Socket: always 0; a failure is
    // logged.
    int WriteBuf(const char* buf, int len);
    int WriteData(std::string data);

    int InitPrinter();  // ESC @
    int FeedLine();     // LF
    int CutPaper();     // GS V 65 0
    // Size commands, the alignment command (align 0 left, 1 centre, 2 right;
    // none for other values), then the text. No line feed.
    int PrintText(std::string text, bool large, int align);

    // The customer receipt on the receipt printer, as many copies as `layout`
    // asks; false, with a log line, when the printer could not be opened or a
    // write failed (the receipt is then cut off).
    bool PrintWaimaiOrderShouyin(CWaimaiOrder& order, const LayoutSettings& layout);
    // The dispatch tickets on every configured kitchen printer.
    void PrintWaimaiOrderChufang(CWaimaiOrder& order, const LayoutSettings& layout);

    // One kitchen printer on its own, for a job outside the order flow (a test
    // page): connects exactly as the tickets do and sets m_mode to 2; false
    // with the reason.
    bool OpenChufang(const std::string& ip, std::string& error);
    // False once the kitchen connection is gone (a failed write closes it).
    bool IsChufangOpen() const;
    void CloseChufang();
    // The receipt / the tickets for one kitchen printer, with the result. A
    // printer that reports offline, cover open or paper out is not written
    // to. `reprint` heads every copy with a reprint line.
    // The receipt goes to the printer the settings name: USB, network or a
    // print queue, the same bytes on each.
    PrintOutcome PrintShouyinJob(CWaimaiOrder& order, bool reprint, const LayoutSettings& layout);
    PrintOutcome PrintChufangJob(const ChufangPrinter& printer, CWaimaiOrder& order, bool reprint,
                                 const LayoutSettings& layout);
    // The kitchen's word that an order whose ticket it has was cancelled
    // (cposprinter_cancellation.cpp): "取消 #112 · HH:MM" large, its dishes
    // for this kitchen and the order number; `at` is the time of day to show.
    PrintOutcome PrintChufangCancellationJob(const ChufangPrinter& printer, CWaimaiOrder& order, bool reprint,
                                             const std::string& at, const LayoutSettings& layout);
    // With `move`: the cancellation of the printer's ticket that came out elsewhere, laid out as it was.
    void PrintChufangCancellation(const ChufangPrinter& printer, const CWaimaiOrder& order, bool reprint,
                                  const std::string& at, const LayoutSettings& layout,
                                  const ChufangMove* move = nullptr);
    // Whether the kitchen printer would take a job now: connected and asked,
    // nothing printed, nothing logged.
    bool ChufangReady(const ChufangPrinter& printer);
    // Whether a network or queue receipt printer would take a job now; false
    // for the USB printer, whose port is looked at only by printing.
    bool ShouyinReady(const ShouyinPrinterSetting& where);
    // A kitchen printer's tickets on another printer that takes them while
    // their own cannot print: headed "转自 <origin>", on the paper of the
    // printer they go to (the receipt paper of `layout` for the receipt printer).
    PrintOutcome PrintChufangMovedJob(const ChufangPrinter& to, const ChufangPrinter& origin, CWaimaiOrder& order,
                                      bool reprint, const LayoutSettings& layout);
    PrintOutcome PrintShouyinMovedJob(const ChufangPrinter& origin, CWaimaiOrder& order, bool reprint,
                                      const LayoutSettings& layout);
    // The cancellation of such a ticket, where it came out.
    PrintOutcome PrintChufangMovedCancellationJob(const ChufangPrinter& to, const ChufangPrinter& origin,
                                                  CWaimaiOrder& order, bool reprint, const std::string& at,
                                                  const LayoutSettings& layout);
    PrintOutcome PrintShouyinMovedCancellationJob(const ChufangPrinter& origin, CWaimaiOrder& order, bool reprint,
                                                  const std::string& at, const LayoutSettings& layout);
    // Bytes already laid out (a test page) on a network or queue receipt
    // printer, with the same status checks as a receipt.
    PrintOutcome SendShouyin(const ShouyinPrinterSetting& where, const std::string& bytes,
                             const std::string& title);
    // Receipts in turn on the print queue the settings name, as
    // PrintNoting's run (printengine_ports.h): the next is handed to the
    // service while the one before it completes.
    std::vector<PrintOutcome> PrintShouyinRun(const std::string& queue, const std::vector<CWaimaiOrder*>& orders,
                                              const std::vector<bool>& reprints, const LayoutSettings& layout,
                                              const std::function<bool(std::size_t item)>& handing,
                                              const std::function<void(std::size_t item, int job,
                                                                       const std::string& name)>& queued);
    // What memory mode (m_mode 3) has collected, taken out.
    std::string TakeMemory();

    // The receipt / one kitchen printer's tickets as the bytes that printer
    // would get for the order under `layout`, laid out by the same code as the
    // print jobs; nothing is sent anywhere.
    std::string PreviewShouyin(const CWaimaiOrder& order, const LayoutSettings& layout);
    std::string PreviewChufang(const ChufangPrinter& printer, const CWaimaiOrder& order,
                               const LayoutSettings& layout);
    // `origin`'s tickets as `move` lays them out elsewhere; `reprint` heads each "补打".
    std::string RenderChufangMoved(const ChufangPrinter& origin, const CWaimaiOrder& order, bool reprint,
                                   const ChufangMove& move, const LayoutSettings& layout);

    // Item-line columns; paper 1 = 58 mm, 2 = 80 mm. WrapName's lines are each
    // exactly the name column wide and never split a double-byte character.
    static std::vector<std::string> WrapName(std::string name, int paper);
    static std::string PadPrice(std::string text, int paper);
    static std::string PadQuantity(std::string text, int paper);
    static std::string PadAmount(std::string text, int paper);

    // Kitchen printers listen on TCP 9100; connecting gives up after 5 s and
    // each write after 10 s. Process-wide; tests point them elsewhere.
    static void SetChufangPort(unsigned short port);
    static void SetChufangTimeouts(std::chrono::milliseconds connect,
                                   std::chrono::milliseconds write);
    // Each USB receipt write gives up after 10 s. Process-wide; tests shorten it.
    static void SetShouyinWriteTimeout(std::chrono::milliseconds write);
    // A job handed to a print queue that is not completed within 30 s is
    // cancelled; its state is asked for after 1, 2, 5, 10, 20 and 50 ms, then
    // every `poll` (100 ms; no pause is longer). Process-wide.
    static void SetQueueJobTimeouts(std::chrono::milliseconds complete, std::chrono::milliseconds poll);
    // Told each print queue job this printer's receipts become, as soon as
    // the service took it: its id and its own name.
    void SetOnQueued(std::function<void(int job, const std::string& name)> on_queued);
    // Settles a job an earlier attempt left in `queue`, found by its id and
    // name: one that waits or prints is cancelled.
    static QueuedFate SettleQueueJob(const std::string& queue, int job, const std::string& name);

    // 1: USB port; 3: memory (previews, and receipts laid out before they go
    // to a network printer or a print queue); anything else: the socket.
    int m_mode = 0;

private:
    static int FindUsbPrinters(std::vector<std::string>& paths);

    // One ticket or receipt body line: PrintText(text, large, align), then `feeds` LFs.
    void PrintLine(const std::string& text, bool large, int align, int feeds);
    // Double height at the normal width: read at arm's length, in the same columns.
    void PrintTallLine(const std::string& text, int feeds);
    // The receipt's heading: the running number and the shop's name on one
    // large line, or the name on a line of its own where both do not fit.
    void PrintShouyinHeading(const CWaimaiOrder& order, int paper);
    // Heads a copy: "补打" when part of an earlier one may be on paper
    // (`reprint`), else "重打" when the cashier printed it again.
    void PrintReprintMark(const CWaimaiOrder& order, bool reprint);
    // The lines of one dish: wrapped name with price, quantity and amount columns.
    void PrintItemLines(const CWaimaiOrderItem& item, int paper, bool tall = false);
    // Lines the receipt and the ticket share: the order's extra fields (only
    // when there are two or more) and the customer's remark.
    void PrintOrderFields(const CWaimaiOrder& order);
    void PrintMemo(const CWaimaiOrder& order, bool tall = false);
    void PrintShouyinCopy(const CWaimaiOrder& order, int paper, bool reprint);
    // Every copy `layout` asks for, as bytes.
    std::string RenderShouyin(const CWaimaiOrder& order, bool reprint, const LayoutSettings& layout);
    PrintOutcome PrintShouyinUsb(CWaimaiOrder& order, bool reprint, const LayoutSettings& layout);
    // Bytes laid out before on the USB receipt printer, as a receipt goes.
    PrintOutcome SendShouyinUsb(const std::string& bytes, const std::string& what);
    // The USB receipt printer opened and able to print; else the outcome says why.
    bool OpenReadyUsb(PrintOutcome& outcome);
    // After the last byte: the port closed, the outcome as the writes went.
    void FinishUsbJob(PrintOutcome& outcome, const std::string& what);
    // Hands the bytes to the queue and follows the job until the print
    // system says it completed; a queue that cannot print now gets nothing.
    PrintOutcome SendToQueue(const std::string& queue, const std::string& bytes, const std::string& title);
    struct QueueJob;
    // Submits the bytes when the queue would print now; false with the
    // outcome filled otherwise.
    bool HandToQueue(const std::string& queue, const std::string& bytes, const std::string& title, QueueJob& job,
                     PrintOutcome& outcome);
    // One look at the job: true while it goes on, else `outcome` is its end.
    bool FollowQueueJob(const std::string& queue, QueueJob& job, PrintOutcome& outcome);
    // A look at a job that waits behind the one followed: when it began.
    static void WatchQueueJob(QueueJob& job);
    // Cancels a job that has not ended; its outcome as far as it got.
    static PrintOutcome TakeBackQueueJob(const std::string& queue, QueueJob& job);
    // The queue's state in the outcome; true when it would print now.
    static bool QueueStatus(const std::string& queue, PrintOutcome& outcome);
    // Everything one kitchen printer gets for the order, from ESC @ to the
    // last cut; with `move`, the printer's tickets as they come out elsewhere.
    void PrintChufangTickets(const ChufangPrinter& printer, const CWaimaiOrder& order, bool reprint,
                             const LayoutSettings& layout, const ChufangMove* move = nullptr);

    // Socket side of WriteBuf: one bounded write of the whole buffer.
    int WriteSocket(const char* buf, int len);
    // `look`: only to see whether it is there, within a shorter time.
    bool ConnectChufang(const std::string& ip, std::string& error, bool look = false);
    // Connected to the network printer at `ip` and its status read; false
    // (with the outcome filled, and `failure` + the address logged unless
    // `quiet`, a look at it) when it cannot take a job now.
    bool OpenReadyNetwork(const std::string& ip, const char* failure, PrintOutcome& outcome, bool quiet);
    // After the last byte to a network printer: printed only when it answers.
    void FinishNetworkJob(PrintOutcome& outcome);
    // `part` ("(n/m)") follows the title of a one-dish ticket.
    void PrintChufangTicket(const CWaimaiOrder& order, const std::vector<const CWaimaiOrderItem*>& dishes,
                            int paper, bool reprint, const std::string& part, const LayoutSettings& layout,
                            const ChufangMove* move);
    // "转自 <name>": large where it fits the paper, else wrapped at the normal size.
    void PrintMovedFrom(const ChufangMove& move, int paper);
    // Bytes laid out before on the receipt printer the settings name.
    PrintOutcome SendToShouyin(const std::string& bytes, const std::string& what);
    void PrintChufangHeader(const CWaimaiOrder& order);
    // Asks the connected kitchen printer for its real-time status; "unknown"
    // when it does not answer within `wait`.
    std::string QueryChufangStatus(std::chrono::milliseconds wait);
    // Starts a job's write accounting.
    void ResetWriteState();
    // Runs the private I/O context until `done` is set or `limit` passes; on
    // expiry closes the socket (ending the pending operation) and returns false.
    bool RunUntil(const bool& done, std::chrono::milliseconds limit);
    // One handler run before `deadline`; false when none ran by then or the program quits.
    bool RunOneUntil(std::chrono::steady_clock::time_point deadline);

    // Set by any failed raw write of the current job; the bytes that did go out.
    bool m_write_failed = false;
    std::size_t m_bytes_written = 0;

    qv::os::UsbPrinterPort m_port;
    std::string m_preview;  // what m_mode 3 writes
    std::string m_usb_error;  // why the first failed USB write failed
    std::function<void(int job, const std::string& name)> m_on_queued;
    // The kitchen socket and its I/O context; the networking library stays
    // in cposprinter_socket.cpp.
    struct Link;
    std::unique_ptr<Link> m_link;
};
