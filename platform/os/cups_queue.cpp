/*
 * Talks to the CUPS server about queues and jobs over the library's default connection. The two
 * readers build an IPP request, send it and copy the wanted attributes into a plain struct, so no
 * CUPS type reaches the caller. SubmitRawJob returns the job number that ReadPrintJob and
 * CancelPrintJob take. Errors come from the library's record of the last request, so they must be
 * read before the next one is sent.
 */
#include "platform/os/cups_queue.h"

#include <cups/cups.h>

#include <cstring>
#include <string>
#include <vector>

namespace qv::os {

namespace {

// Requests carry the queue's and the job's addresses as the server names them.
std::string QueueUri(const std::string& queue) {
    char uri[HTTP_MAX_URI];
    // The coding flag percent-encodes the queue name, so "a b" ends up as /printers/a%20b.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.c_str());
    return uri;
}

std::string JobUri(int job_id) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", 0, "/jobs/%d", job_id);
    return uri;
}

// Codes up to this one are IPP's successes, including answers with ignored or conflicting
// attributes. The result belongs to the latest request only.
bool RequestFailed() { return cupsLastError() > IPP_STATUS_OK_CONFLICTING; }

// An absent attribute gives an empty list. The keyword "none" is IPP's way of saying there are no
// reasons, so it is dropped and an empty list means the same in both cases.
std::vector<std::string> Keywords(ipp_t* answer, const char* name) {
    std::vector<std::string> words;
    ipp_attribute_t* attribute = ippFindAttribute(answer, name, IPP_TAG_KEYWORD);
    for (int i = 0; attribute && i < ippGetCount(attribute); ++i) {
        const char* word = ippGetString(attribute, i, nullptr);
        if (word && std::strcmp(word, "none") != 0) words.emplace_back(word);
    }
    return words;
}

}  // namespace

std::vector<std::string> ListPrintQueues(std::string* error) {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<std::string> queues;
    for (int i = 0; i < count; ++i) {
        // A queue's instances print on the same queue.
        if (!dests[i].instance) queues.emplace_back(dests[i].name);
    }
    cupsFreeDests(count, dests);
    // No queues is a valid answer by itself; it becomes an error only when the request failed too.
    if (error) *error = count == 0 && RequestFailed() ? cupsLastErrorString() : "";
    return queues;
}

PrintQueueState ReadPrintQueue(const std::string& queue) {
    static const char* const kWanted[] = {"printer-state", "printer-state-reasons", "printer-is-accepting-jobs"};
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, QueueUri(queue).c_str());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kWanted);
    // cupsDoRequest frees the request, so only the answer is left to delete here, on both paths.
    ipp_t* answer = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    PrintQueueState state;
    if (!answer || RequestFailed()) {
        state.error = cupsLastErrorString();
        state.missing = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
        ippDelete(answer);
        return state;
    }
    state.known = true;
    // The getters accept a missing attribute and return 0, so an answer without these reads as
    // state 0 and not accepting.
    state.state = ippGetInteger(ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM), 0);
    state.accepting = ippGetBoolean(ippFindAttribute(answer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN), 0) != 0;
    state.reasons = Keywords(answer, "printer-state-reasons");
    ippDelete(answer);
    return state;
}

// The steps must run in this order: create the job, start its document, write the bytes, finish
// the document. The job number is returned only when all of them succeed; otherwise the result is
// 0 and the error is set.
int SubmitRawJob(const std::string& queue, const std::string& title, const std::string& bytes, std::string& error) {
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), title.c_str(), 0, nullptr);
    if (job <= 0) {
        error = cupsLastErrorString();
        return 0;
    }
    // The raw format asks for the bytes to reach the printer unfiltered, and the final 1 marks
    // this as the job's last document.
    bool sent = cupsStartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), job, title.c_str(), CUPS_FORMAT_RAW, 1) ==
                HTTP_STATUS_CONTINUE;
    sent = sent && cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
    // The document is closed whatever happened, so the server ends the request.
    const bool finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str()) <= IPP_STATUS_OK_CONFLICTING;
    if (sent && finished) return job;
    // Taken before the cancel below, which is a request of its own and would replace the last
    // error.
    error = cupsLastErrorString();
    // A job the server took without all its bytes must not print half.
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), job, 0);
    return 0;
}

PrintJobState ReadPrintJob(int job_id) {
    static const char* const kWanted[] = {"job-state", "job-state-reasons", "job-name", "time-at-processing"};
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, JobUri(job_id).c_str());
    // The job's name is shown to its owner only.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, kWanted);
    ipp_t* answer = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    PrintJobState state;
    // On failure the state goes back without known being set here; unlike ReadPrintQueue, no error
    // text is passed on.
    if (answer && !RequestFailed()) {
        state.known = true;
        state.state = ippGetInteger(ippFindAttribute(answer, "job-state", IPP_TAG_ENUM), 0);
        state.reasons = Keywords(answer, "job-state-reasons");
        const char* name = ippGetString(ippFindAttribute(answer, "job-name", IPP_TAG_NAME), 0, nullptr);
        // The server may leave the name out, and a std::string must not be built from null.
        state.name = name ? name : "";
        // Unset, the attribute comes as "no-value" and reads 0.
        state.processing_at = ippGetInteger(ippFindAttribute(answer, "time-at-processing", IPP_TAG_INTEGER), 0);
    }
    ippDelete(answer);
    return state;
}

bool CancelPrintJob(const std::string& queue, int job_id) {
    // The last argument 0 cancels the job without purging it.
    return cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), job_id, 0) <= IPP_STATUS_OK_CONFLICTING;
}

}  // namespace qv::os
