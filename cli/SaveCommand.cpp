#include "CommandFailure.h"
#include "Commands.h"
#include "JoystickSession.h"
#include "ProfileFormat.h"
#include "SmallFiles.h"
#include "TextOutput.h"
#include "Translation.h"

#include <ostream>

int runSave(CommandContext &context, JoystickSession &joystick)
{
    const BlockReadResult read = joystick.readBlock();
    const std::string document = profileDocument(joystick.info(), read.calibrated, read.table);
    if (const FileProblem problem = writeFileAtomically(context.invocation.file, document))
        throw failed(problem.message);
    // TRANSLATORS: %1 names the joystick, its IDs and its device node; %2 is the profile file written.
    context.err << withArguments(translated("saved the settings of %1 to %2"),
                                 {describeJoystick(joystick.info()), context.invocation.file})
                << '\n';
    return ExitDone;
}
