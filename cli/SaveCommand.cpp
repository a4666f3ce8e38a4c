#include "CommandFailure.h"
#include "CommandStick.h"
#include "Commands.h"
#include "ProfileFormat.h"
#include "SmallFiles.h"
#include "TextOutput.h"

#include <ostream>

int runSave(CommandContext &context)
{
    JoystickSession &joystick = context.stick.session();
    const BlockReadResult read = joystick.readBlock();
    const std::string document = profileDocument(joystick.info(), read.calibrated, read.table);
    if (const FileProblem problem = writeFileAtomically(context.invocation.file, document))
        throw failed(problem.message);
    context.err << "saved the settings of " << describeJoystick(joystick.info()) << " to " << context.invocation.file
                << '\n';
    return ExitDone;
}
