// An ESR file download of 10 MB through the bank API library's file handler against a WIZAL
// download of the same size in the same run, both from the fake gateway on loopback with the
// API log off: the ESR download may cost at most twice the WIZAL one ("ratio").

#include "CORBA_ORB_1_0.h"
#include "CORBA_Object_1_0.h"
#include "CORBA_String.h"
#include "CiContext.h"
#include "CiCurrent.h"
#include "CiIOR.h"
#include "CiORB.h"
#include "FakeBankGateway.h"
#include "FileInfo.h"
#include "FileListHandler.h"
#include "IopTypes.h"
#include "LocalFiles.h"
#include "OrbSupport.h"
#include "QEL_Codec.h"
#include "saragon.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// 10 * 1,048,576 = 10,485,760 octets, the exact length that the benchmark later demands of both
// downloads.
constexpr std::size_t FILE_SIZE = 10u << 20;

// ESR credit records of 100 characters with CR LF, as the bank serves them, up to the size.
std::string esrText() {
    std::string text;
    text.reserve(FILE_SIZE + 128);
    // Each record has 12 + 8 + 80 characters plus CR LF, 102 in all, and fits the buffer with its
    // terminator. The loop overshoots the size by less than one record, which the extra 128
    // reserved octets cover.
    for (unsigned i = 0; text.size() < FILE_SIZE; ++i) {
        char record[128];
        std::snprintf(record, sizeof record, "002010003726%08u%080u\r\n", i, i * 7u);
        text += record;
    }
    // Cuts the text to the exact size. 102,801 whole records make 10,485,702 octets, so the last
    // record keeps only its first 58 characters.
    text.resize(FILE_SIZE);
    return text;
}

// The client side and the fake gateway in one process. The served text is declared before the
// gateway, so it is built first and destroyed last, as the gateway's answers point into it.
struct Peers {
    const std::string served = esrText();
    FakeBankGateway gateway;
    CORBA_ORB_1_0* orb = nullptr;
    CORBA_Object_1_0* reference = nullptr;
    SaragonService_SaragonService_0_0* service = nullptr;
    FileListHandler* handler = nullptr;

    Peers() {
        // The answers capture this pointer instead of a copy of the 10 MB, so the object must stay
        // where it is while the gateway can still answer.
        const std::string* text = &served;
        gateway.answer("downloadFile!c9d9ed021222104f340",
                       FakeBankGateway::result([text](QEL_Codec& c) {
                           FileTransferService_FileText file;
                           // The length is set first, because it makes the room that memcpy then
                           // fills. Both answers carry the same octets and differ only in the type
                           // they are sent as.
                           file.length(static_cast<std::uint32_t>(text->size()));
                           std::memcpy(&file[0], text->data(), text->size());
                           file._put(c);
                       }));
        gateway.answer("getWIZAL!7b35833a12aa9d59f10",
                       FakeBankGateway::result([text](QEL_Codec& c) {
                           FileTransferService_FileData file;
                           file.length(static_cast<std::uint32_t>(text->size()));
                           std::memcpy(&file[0], text->data(), text->size());
                           file._put(c);
                       }));
        int argc = 1;
        static char program[] = "srg_esr_download_bench";
        char* argv[] = {program, nullptr};
        orb = CORBA_ORB_init(argc, argv);
        CiCurrent* current = CiCurrent::instance();
        // The gateway's address is set before the service reference is made, so that the handler's
        // calls go to the loopback gateway and not to the host named in the reference, which is
        // only a placeholder.
        current->context()->qel_set_value(current, "", "ServerProxyURL", gateway.url().c_str());
        current->context()->qel_set_value(current, "", "AllowPlainHttp", "yes");
        current->remove_ref();
        reference = orb->string_to_object(
            orbsupport::iiopIor("srg.example", 2809, "Service",
                                "IDL:Saragon3/SaragonService/SaragonService_0_0:1.0")
                .c_str());
        // Narrowing yields a reference of its own, which is why the destructor releases both this
        // one and the one it came from.
        service = SaragonService_SaragonService_0_0::_narrow(reference);
        handler = new FileListHandler(service);
    }
    // Goes backwards through the construction: the handler uses the service, and the references
    // belong to the ORB, which is released last.
    ~Peers() {
        delete handler;
        SaragonService_SaragonService_0_0::_release(service);
        CORBA_release(reference);
        CORBA_release(orb);
    }
};

// A plain pointer rather than a static object, so that main can tear the peers down at a chosen
// moment, before it removes the log folder.
Peers* s_peers = nullptr;

void BM_EsrDownloadAgainstWizal(benchmark::State& state) {
    // The API log off, as a user runs the program.
    ::unsetenv("SRGLOGLEVEL");
    // Kept across calls, since the library may enter a benchmark function more than once; the
    // setup stays outside the timed loop.
    if (!s_peers)
        s_peers = new Peers();
    Peers* peers = s_peers;
    BESRFileInfo info("Gutschriften", 0, Monetary(), SaragonCalendar(), SaragonCalendar(), "BESR",
                      "ESR00001", "", "", AccountNumber());
    double esr = 0, wizal = 0;
    for (auto _ : state) {
        // New file objects in each iteration, so the size check below cannot be met by content
        // from an earlier download.
        BESRFile file;
        DTAFile wizalFile("WIZAL.TXT", "");
        auto start = Clock::now();
        peers->handler->downloadBESRFile(info, file);
        auto middle = Clock::now();
        peers->handler->downloadWiZal(wizalFile);
        auto end = Clock::now();
        // Checked after the clock has stopped. Only the lengths are compared, not the octets. A
        // short download ends the benchmark without any counters.
        if (file.getContent().size() != FILE_SIZE || wizalFile.getContent().size() != FILE_SIZE) {
            state.SkipWithError("a download is not whole");
            return;
        }
        esr += std::chrono::duration<double>(middle - start).count();
        wizal += std::chrono::duration<double>(end - middle).count();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["esr_s"] = esr / n;
    state.counters["wizal_s"] = wizal / n;
    state.counters["ratio"] = esr / wizal;
    // The limit decides only the label: 0.30 s against 0.20 s prints "within 2x:" with ratio 1.50,
    // while a ratio above 2 changes the label but not the exit status.
    std::printf("%s ESR download of 10 MB %.3f s, WIZAL download of 10 MB %.3f s, ratio %.2f\n",
                esr / wizal <= 2.0 ? "within 2x:" : "ABOVE 2x:", esr / n, wizal / n, esr / wizal);
}
BENCHMARK(BM_EsrDownloadAgainstWizal)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    // The API log, were it on, goes to the current folder: a folder of its own.
    char folder[] = "/tmp/srg_esr_bench_XXXXXX";
    // mkdtemp writes the final name over the X's, so the array must be writable, and it later
    // serves to find the log again.
    if (::mkdtemp(folder) && ::chdir(folder) != 0)
        return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Deleting is harmless when a filter kept the benchmark from running, as the pointer is then
    // still null.
    delete s_peers;
    // The log has to go first, because rmdir removes only an empty folder. With logging off there
    // is no such file, and the failed removal does no harm.
    std::remove((std::string(folder) + "/SrgApi.log").c_str());
    ::rmdir(folder);
    return 0;
}
