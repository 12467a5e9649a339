# A kitchen printer on 127.0.35.3:9100 that answers status requests and
# closes each connection after 300 bytes of ticket for the first 15 s after
# its first ticket; afterwards it prints. Writes one line per connection to
# the file named: seconds since the first ticket, order number, bytes,
# piece or whole, marked when it carries 补打.
import re, socket, sys, threading, time
CUT_FOR, CUT_AT = 15.0, 300
first = [None]
lock = threading.Lock()
log = open(sys.argv[1], "w", buffering=1)
def serve(conn):
    data = b""; pending = b""
    with conn:
        while True:
            try:
                chunk = conn.recv(4096)
            except OSError:
                break
            if not chunk:
                break
            pending += chunk
            cut_now = False
            while True:
                with lock:
                    cutting = first[0] is None or time.time() - first[0] < CUT_FOR
                i = pending.find(b"\x10\x04")
                end = len(pending) if i < 0 or len(pending) < i + 3 else i
                take = pending[:end]
                if cutting and len(data) + len(take) >= CUT_AT:
                    data += take[:CUT_AT - len(data)]
                    cut_now = True
                    break
                data += take; pending = pending[end:]
                with lock:
                    if data and first[0] is None:
                        first[0] = time.time()
                if i < 0 or len(pending) < 3:
                    break
                conn.sendall(b"\x12")
                pending = pending[3:]
            if cut_now:
                with lock:
                    if first[0] is None:
                        first[0] = time.time()
                break
    if not data:
        return
    nos = re.findall(rb"20\d{12}", data)
    log.write("%.1f %s %d bytes %s%s\n" % (time.time() - (first[0] or time.time()), nos[0].decode() if nos else "?",
              len(data), "piece" if len(data) <= CUT_AT else "whole", " marked" if b"\xb2\xb9\xb4\xf2" in data else ""))
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.35.3", 9100)); s.listen(16)
while True:
    c, _ = s.accept()
    threading.Thread(target=serve, args=(c,), daemon=True).start()
