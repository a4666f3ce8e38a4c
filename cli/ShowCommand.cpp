#include "AtomicFile.h"
#include "BlockTable.h"
#include "CommandFailure.h"
#include "Commands.h"
#include "JoystickSelection.h"
#include "JoystickSession.h"
#include "ProfileWriter.h"

#include <ostream>

namespace {

struct ReadJoystick {
    HidDeviceInfo info;
    BlockRead block;
};

ReadJoystick readJoystick(CommandContext &context)
{
    JoystickSession session(context.backend, selectJoystick(context.backend, context.invocation.devicePath),
                            context.pause);
    session.checkAccess();
    return {session.info(), session.readBlock()};
}

} // namespace

int runShow(CommandContext &context)
{
    const ReadJoystick read = readJoystick(context);
    if (context.invocation.json)
        context.out << profileDocument(read.info, read.block.calibrated, read.block.table);
    else
        printBlockTable(context.out, read.info, read.block.calibrated, read.block.table);
    return ExitDone;
}

int runSave(CommandContext &context)
{
    const ReadJoystick read = readJoystick(context);
    const std::string document = profileDocument(read.info, read.block.calibrated, read.block.table);
    if (const std::string problem = writeFileAtomically(context.invocation.file, document); !problem.empty())
        throw failed(problem);
    context.err << "saved the settings of " << describeJoystick(read.info) << " to " << context.invocation.file << '\n';
    return ExitDone;
}
