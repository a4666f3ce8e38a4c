<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>HistoryModel</name>
    <message>
        <source>Unreadable: %1</source>
        <extracomment>What the History page says of an entry whose file cannot be read; %1 says why. The file stays where it is.</extracomment>
        <translation>Illeggibile: %1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>How a screen reader reads a cell of the History page: its column&apos;s heading (%1) and its text (%2).</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>When</source>
        <extracomment>The heading of the History page&apos;s column of when each write was made.</extracomment>
        <translation>Quando</translation>
    </message>
    <message>
        <source>Program</source>
        <extracomment>The heading of the History page&apos;s column of the program and command that made each write.</extracomment>
        <translation>Programma</translation>
    </message>
    <message>
        <source>Changed</source>
        <extracomment>The heading of the History page&apos;s column of what each write changed.</extracomment>
        <translation>Modifiche</translation>
    </message>
</context>
<context>
    <name>HistoryPage</name>
    <message>
        <source>History of the joystick</source>
        <extracomment>What a screen reader calls the list of the joystick&apos;s history.</extracomment>
        <translation>Cronologia del joystick</translation>
    </message>
    <message>
        <source>Undo</source>
        <extracomment>The History page&apos;s button that takes back the joystick&apos;s last change (Ctrl+Z).</extracomment>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Put these values in the grid</source>
        <extracomment>The History page&apos;s button that fills the grid with what the joystick held before the chosen write; nothing is sent until Write.</extracomment>
        <translation>Metti questi valori nella griglia</translation>
    </message>
    <message>
        <source>Load profile…</source>
        <extracomment>The History page&apos;s button that reads a profile file into the grid (Ctrl+O).</extracomment>
        <translation>Carica profilo…</translation>
    </message>
    <message>
        <source>Save profile…</source>
        <extracomment>The History page&apos;s button that writes the grid&apos;s values to a profile file (Ctrl+S).</extracomment>
        <translation>Salva profilo…</translation>
    </message>
</context>
<context>
    <name>LiveAxesPage</name>
    <message>
        <source>Slider</source>
        <translation>Cursore</translation>
    </message>
    <message>
        <source>Dial</source>
        <translation>Manopola</translation>
    </message>
    <message>
        <source>Wheel</source>
        <translation>Rotella</translation>
    </message>
    <message>
        <source>Hat</source>
        <translation>Cappelletto</translation>
    </message>
    <message>
        <source>Aileron</source>
        <translation>Alettoni</translation>
    </message>
    <message>
        <source>Aileron Trim</source>
        <translation>Trim alettoni</translation>
    </message>
    <message>
        <source>Anti-Torque</source>
        <translation>Anticoppia</translation>
    </message>
    <message>
        <source>Collective</source>
        <translation>Collettivo</translation>
    </message>
    <message>
        <source>Dive Brake</source>
        <translation>Aerofreno</translation>
    </message>
    <message>
        <source>Elevator</source>
        <translation>Equilibratore</translation>
    </message>
    <message>
        <source>Elevator Trim</source>
        <translation>Trim equilibratore</translation>
    </message>
    <message>
        <source>Rudder</source>
        <translation>Timone</translation>
    </message>
    <message>
        <source>Throttle</source>
        <translation>Manetta</translation>
    </message>
    <message>
        <source>Toe Brake</source>
        <translation>Freno a pedale</translation>
    </message>
    <message>
        <source>Wing Flaps</source>
        <translation>Flap</translation>
    </message>
    <message>
        <source>Accelerator</source>
        <translation>Acceleratore</translation>
    </message>
    <message>
        <source>Brake</source>
        <translation>Freno</translation>
    </message>
    <message>
        <source>Clutch</source>
        <translation>Frizione</translation>
    </message>
    <message>
        <source>Shifter</source>
        <translation>Leva del cambio</translation>
    </message>
    <message>
        <source>Steering</source>
        <translation>Sterzo</translation>
    </message>
    <message>
        <source>Front Brake</source>
        <translation>Freno anteriore</translation>
    </message>
    <message>
        <source>Rear Brake</source>
        <translation>Freno posteriore</translation>
    </message>
    <message>
        <source>Buttons</source>
        <extracomment>What a screen reader calls the lights of the stick&apos;s buttons.</extracomment>
        <translation>Pulsanti</translation>
    </message>
    <message>
        <source>None down</source>
        <extracomment>What a screen reader hears of the button lights when none is lit.</extracomment>
        <translation>Nessuno premuto</translation>
    </message>
    <message>
        <source>Down: %1</source>
        <translation>Premuti: %1</translation>
    </message>
    <message>
        <source>This node reports no axes.</source>
        <extracomment>On the Live page, in place of the bars of a node without any.</extracomment>
        <translation>Questo nodo non riporta alcun asse.</translation>
    </message>
    <message>
        <source>Live axes</source>
        <extracomment>What a screen reader calls the drawer&apos;s page of live axes.</extracomment>
        <translation>Assi in tempo reale</translation>
    </message>
    <message>
        <source>Joystick not connected</source>
        <translation>Joystick non collegato</translation>
    </message>
    <message>
        <source>Centred</source>
        <extracomment>A hat switch that is not pushed.</extracomment>
        <translation>Centrato</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Su</translation>
    </message>
    <message>
        <source>Up right</source>
        <translation>Su a destra</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Destra</translation>
    </message>
    <message>
        <source>Down right</source>
        <translation>Giù a destra</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Giù</translation>
    </message>
    <message>
        <source>Down left</source>
        <translation>Giù a sinistra</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Sinistra</translation>
    </message>
    <message>
        <source>Up left</source>
        <translation>Su a sinistra</translation>
    </message>
    <message>
        <source>The joystick has gone. Its last values are shown until it comes back.</source>
        <extracomment>On the Live page when the joystick is unplugged; it keeps its last values, greyed.</extracomment>
        <translation>Il joystick è stato scollegato. I suoi ultimi valori restano visibili finché non torna.</translation>
    </message>
    <message>
        <source>This joystick reports no axes and no buttons.</source>
        <translation>Questo joystick non riporta né assi né pulsanti.</translation>
    </message>
    <message>
        <source>Cannot read the joystick&apos;s axes: %1</source>
        <translation>Impossibile leggere gli assi del joystick: %1</translation>
    </message>
    <message>
        <source>Reading the joystick&apos;s axes stopped: %1</source>
        <extracomment>On the Live page; %1 is the system&apos;s reason.</extracomment>
        <translation>La lettura degli assi del joystick si è interrotta: %1</translation>
    </message>
</context>
<context>
    <name>QorvaneApplication</name>
    <message>
        <source>Qorvane</source>
        <extracomment>The error box&apos;s title: the program&apos;s name, which most languages keep as it is.</extracomment>
        <translation>Qorvane</translation>
    </message>
</context>
<context>
    <name>Status</name>
    <message>
        <source>No access to the joystick: install the udev rule</source>
        <translation>Nessun accesso al joystick: installare la regola udev</translation>
    </message>
    <message>
        <source>Waiting for another program to finish with the joystick…</source>
        <translation>In attesa che un altro programma finisca con il joystick…</translation>
    </message>
    <message>
        <source>Nothing written: the joystick&apos;s settings have not been read yet</source>
        <translation>Nulla scritto: impostazioni del joystick non ancora lette</translation>
    </message>
    <message>
        <source>The joystick went away during the transfer</source>
        <translation>Il joystick si è scollegato durante il trasferimento</translation>
    </message>
    <message>
        <source>The joystick is busy with another program</source>
        <translation>Il joystick è occupato da un altro programma</translation>
    </message>
    <message>
        <source>Could not read the joystick&apos;s settings</source>
        <translation>Impossibile leggere le impostazioni del joystick</translation>
    </message>
    <message>
        <source>Could not write the settings to the joystick</source>
        <translation>Impossibile scrivere le impostazioni sul joystick</translation>
    </message>
    <message>
        <source>The joystick did not take the command</source>
        <translation>Il joystick non ha accettato il comando</translation>
    </message>
    <message>
        <source>No history was kept: %1</source>
        <extracomment>%1 says why: the system&apos;s message, or a sentence of the window&apos;s own.</extracomment>
        <translation>Cronologia non salvata: %1</translation>
    </message>
    <message>
        <source>No history was kept (see why in the tooltip)</source>
        <translation>Cronologia non salvata (motivo nel suggerimento)</translation>
    </message>
    <message numerus="yes">
        <source>Joystick reports are too short (%n bytes)</source>
        <extracomment>The joystick&apos;s feature reports cannot carry its settings; %n is their length.</extracomment>
        <translation>
            <numerusform>Report del joystick troppo corti (%n byte)</numerusform>
            <numerusform>Report del joystick troppo corti (%n byte)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Joystick not connected</source>
        <extracomment>The status line, centred in its frame; later it names the connected joystick or says what went wrong.</extracomment>
        <translation>Joystick non collegato</translation>
    </message>
    <message>
        <source>DZ Low</source>
        <extracomment>Row label left of the grid: the dead zone at the low end of each axis (DZ: dead zone). Keep the letters DZ, as simmers write them in every language; the label has little room.</extracomment>
        <translation>DZ bassa</translation>
    </message>
    <message>
        <source>DZ High</source>
        <extracomment>Row label left of the grid: the dead zone at the high end of each axis (DZ: dead zone). Keep the letters DZ, as simmers write them in every language; the label has little room.</extracomment>
        <translation>DZ alta</translation>
    </message>
    <message>
        <source>Resolution</source>
        <extracomment>Row label left of the grid: the resolution of each axis, in bits (8 to 12).</extracomment>
        <translation>Risoluz.</translation>
    </message>
    <message>
        <source>Write</source>
        <extracomment>Button: sends the values of the grid to the joystick.</extracomment>
        <translation>Scrivi</translation>
    </message>
    <message>
        <source>Default</source>
        <extracomment>Button: has the joystick restore its own default settings, as qorvanectl&apos;s defaults command does: use the words its translation uses for them.</extracomment>
        <translation>Di fabbrica</translation>
    </message>
    <message>
        <source>Bootloader</source>
        <extracomment>Button: switches the joystick into its bootloader, to update its firmware. Use the word for bootloader that qorvanectl&apos;s translation uses.</extracomment>
        <translation>Bootloader</translation>
    </message>
    <message>
        <source>Log</source>
        <extracomment>Check box beside the box of messages below the window&apos;s edge.</extracomment>
        <translation>Log</translation>
    </message>
    <message>
        <source>Clear</source>
        <extracomment>Button: empties the box of messages below the window&apos;s edge.</extracomment>
        <translation>Pulisci</translation>
    </message>
    <message>
        <source>Log</source>
        <comment>the box of messages</comment>
        <extracomment>What a screen reader calls the box of messages below the window&apos;s edge.</extracomment>
        <translation>Registro messaggi</translation>
    </message>
    <message>
        <source>Connection</source>
        <extracomment>What a screen reader calls the light that shows whether a joystick is connected.</extracomment>
        <translation>Connessione</translation>
    </message>
    <message>
        <source>Joystick connected</source>
        <extracomment>What a screen reader hears of the connection light when it is green.</extracomment>
        <translation>Joystick collegato</translation>
    </message>
    <message>
        <source>Calibration</source>
        <extracomment>What a screen reader calls the light that shows whether the joystick has been calibrated.</extracomment>
        <translation>Calibrazione</translation>
    </message>
    <message>
        <source>Calibration unknown</source>
        <extracomment>The calibration light before the joystick&apos;s settings have been read.</extracomment>
        <translation>Calibrazione sconosciuta</translation>
    </message>
    <message>
        <source>Qorvane  V.1.00</source>
        <extracomment>The window&apos;s title: the program&apos;s name and version, which most languages keep as they are.</extracomment>
        <translation>Qorvane  V.1.00</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>How a screen reader names an editor: by its column (%1: X axis, Twist, ...) and its row (%2: low dead zone, high dead zone, resolution).</extracomment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Calibrated</source>
        <extracomment>Beside the calibration light when it is green.</extracomment>
        <translation>Calibrato</translation>
    </message>
    <message>
        <source>Not Calibrated</source>
        <extracomment>Beside the calibration light when it is red, after the joystick&apos;s settings were read.</extracomment>
        <translation>Non calibrato</translation>
    </message>
    <message>
        <source>%1: the device has been unplugged; nothing was sent</source>
        <extracomment>The status line&apos;s tooltip; %1 is the joystick&apos;s path.</extracomment>
        <translation>%1: il dispositivo è stato scollegato; non è stato inviato nulla</translation>
    </message>
    <message>
        <source>%1; nothing was sent</source>
        <extracomment>The status line&apos;s tooltip; %1 says why, such as that the joystick stayed locked by another program for some time.</extracomment>
        <translation>%1; non è stato inviato nulla</translation>
    </message>
    <message>
        <source>More</source>
        <extracomment>The small button in the grid&apos;s empty column that opens the pages below the grid (live axes and more). Keep it short: about 7 letters.</extracomment>
        <translation>Altro</translation>
    </message>
    <message>
        <source>Show or hide the pages below the grid (%1)</source>
        <extracomment>The tooltip of the More button; %1 is its key (F9).</extracomment>
        <translation>Mostra o nasconde le pagine sotto la griglia (%1)</translation>
    </message>
    <message>
        <source>X axis</source>
        <extracomment>How a screen reader names the editors of the column &quot;Axis X&quot;.</extracomment>
        <translation>Asse X</translation>
    </message>
    <message>
        <source>Y axis</source>
        <extracomment>How a screen reader names the editors of the column &quot;Axis Y&quot;.</extracomment>
        <translation>Asse Y</translation>
    </message>
    <message>
        <source>Twist</source>
        <extracomment>How a screen reader names the editors of the column &quot;Twist&quot;: the stick turned about itself.</extracomment>
        <translation>Rotazione</translation>
    </message>
    <message>
        <source>Throttle</source>
        <extracomment>How a screen reader names the editors of the column &quot;Throttle&quot;.</extracomment>
        <translation>Manetta</translation>
    </message>
    <message>
        <source>Rudder</source>
        <extracomment>How a screen reader names the editors of the column &quot;Rudder&quot;.</extracomment>
        <translation>Timone</translation>
    </message>
    <message>
        <source>Left brake</source>
        <extracomment>How a screen reader names the editors of the column &quot;Left Brake&quot;, spelled out in full.</extracomment>
        <translation>Freno sinistro</translation>
    </message>
    <message>
        <source>Right brake</source>
        <extracomment>How a screen reader names the editors of the column &quot;Right Brake&quot;, spelled out in full.</extracomment>
        <translation>Freno destro</translation>
    </message>
    <message>
        <source>low dead zone</source>
        <extracomment>How a screen reader names the editors of the row &quot;DZ Low&quot;, spelled out in full.</extracomment>
        <translation>zona morta inferiore</translation>
    </message>
    <message>
        <source>high dead zone</source>
        <extracomment>How a screen reader names the editors of the row &quot;DZ High&quot;, spelled out in full.</extracomment>
        <translation>zona morta superiore</translation>
    </message>
    <message>
        <source>resolution</source>
        <extracomment>How a screen reader names the editors of the row &quot;Resolution&quot;.</extracomment>
        <translation>risoluzione</translation>
    </message>
    <message>
        <source>Live</source>
        <extracomment>The drawer&apos;s page of the stick&apos;s axes, hats and buttons as they move.</extracomment>
        <translation>Dal vivo</translation>
    </message>
    <message>
        <source>History</source>
        <extracomment>The title of the drawer&apos;s page of the joystick&apos;s history.</extracomment>
        <translation>Cronologia</translation>
    </message>
    <message>
        <source>No joystick is connected.</source>
        <extracomment>The History page when no joystick is connected.</extracomment>
        <translation>Nessun joystick collegato.</translation>
    </message>
    <message>
        <source>The joystick could not be read; nothing was undone.</source>
        <extracomment>The History page, when undo could not read the joystick first.</extracomment>
        <translation>Impossibile leggere il joystick; nulla è stato annullato.</translation>
    </message>
    <message>
        <source>Nothing was undone</source>
        <extracomment>The status line when undo sent nothing; the History page says why.</extracomment>
        <translation>Nulla è stato annullato</translation>
    </message>
    <message>
        <source>differs from the joystick</source>
        <extracomment>What a screen reader adds to an editor whose value is not yet on the joystick.</extracomment>
        <translation>diverso dal joystick</translation>
    </message>
    <message>
        <source>The grid shows what the joystick held before that write. Write sends it.</source>
        <extracomment>The History page, once an entry&apos;s values are in the grid.</extracomment>
        <translation>La griglia mostra ciò che il joystick conteneva prima di quella scrittura. «Scrivi» lo invia.</translation>
    </message>
    <message>
        <source>Load profile</source>
        <extracomment>The title of the file dialog that opens a profile.</extracomment>
        <translation>Carica profilo</translation>
    </message>
    <message>
        <source>Profiles (*.json);;All files (*)</source>
        <extracomment>The file dialog&apos;s filter of profiles.</extracomment>
        <translation>Profili (*.json);;Tutti i file (*)</translation>
    </message>
    <message>
        <source>Save profile</source>
        <extracomment>The title of the file dialog that saves a profile.</extracomment>
        <translation>Salva profilo</translation>
    </message>
    <message>
        <source>The profile was not loaded</source>
        <extracomment>The status line when a profile was not loaded; the History page says why.</extracomment>
        <translation>Il profilo non è stato caricato</translation>
    </message>
    <message>
        <source>The grid shows the profile %1. Write sends it.</source>
        <extracomment>The History page once a profile is in the grid.</extracomment>
        <translation>La griglia mostra il profilo %1. «Scrivi» lo invia.</translation>
    </message>
    <message>
        <source>The profile was not saved</source>
        <extracomment>The status line when a profile could not be saved; the History page says why.</extracomment>
        <translation>Il profilo non è stato salvato</translation>
    </message>
    <message>
        <source>Saved the grid&apos;s values to %1.</source>
        <extracomment>The History page once the grid&apos;s values are saved; %1 is the file.</extracomment>
        <translation>Valori della griglia salvati in %1.</translation>
    </message>
</context>
<context>
    <name>WindowHistory</name>
    <message>
        <source>the joystick was not read yet</source>
        <extracomment>Completes &quot;No history was kept: %1&quot; on the status line.</extracomment>
        <translation>il joystick non è ancora stato letto</translation>
    </message>
    <message>
        <source>whether the joystick took the last change is not known</source>
        <extracomment>Completes &quot;No history was kept: %1&quot; on the status line.</extracomment>
        <translation>non si sa se il joystick abbia accettato l&apos;ultima modifica</translation>
    </message>
    <message>
        <source>another program&apos;s write is not known</source>
        <extracomment>Completes &quot;No history was kept: %1&quot; on the status line.</extracomment>
        <translation>ignota la scrittura di altro programma</translation>
    </message>
</context>
</TS>
