// The scenario verbs that make, save, read, export and render drawings. They
// work on the current document of the document manager; new, open and dxfin
// close the document the scenario made before (no verb returns to it):
//   new                                  a new drawing (standard contents), made current
//   open <file>                          read a native drawing file into a new document
//   dxfin <file>                         read a DXF file into a new document
//   save <file>                          save the current drawing (native format, .kxd)
//   dxfout <file>                        export the current drawing as DXF
//   render <file.svg|file.png> [w h]     draw model space to an SVG or PNG file
//   layer <name> <aci>                   add a layer with a colour (1..255)
//   clayer <name>                        make a layer current for new entities
//   line x1,y1[,z1] x2,y2[,z2]           add a line
//   circle cx,cy[,cz] r                  add a circle
//   arc cx,cy[,cz] r startDeg endDeg     add an arc (counter-clockwise)
//   point x,y[,z]                        add a point
//   pline x,y[,bulge] ... [closed]       add a lightweight polyline
//   text x,y height "string" [rotDeg]    add a single-line text
//   mtext x,y height width attach "text" add a multiline text (attachment 1..9,
//                                        width 0: no wrapping)
//   block <name> baseX,baseY             start a block definition: the entity
//                                        verbs add to it until endblock
//   endblock                             end the block definition
//   attdef x,y height TAG "prompt" "default"
//                                        add an attribute definition to the block
//   insert <block> x,y [scale [rotDeg]] [TAG=value ...]
//                                        add a block reference and its attributes
//   dim aligned x1,y1 x2,y2 textX,textY  add a dimension; also
//       dim rotated angleDeg x1,y1 x2,y2 lineX,lineY, dim radial cx,cy r angleDeg,
//       dim angular cx,cy x1,y1 x2,y2 arcX,arcY
//   table x,y rows cols "c;c;..." [textHeight]
//                                        add a table (cells row by row)
//   hatch <pattern> scale angleDeg x,y[,bulge] ...
//                                        hatch inside a closed outline
//   wipeout x,y x,y x,y ...              mask the area inside a closed outline
//   expect-entities <n> [<class>]        fail unless model space holds n entities
//                                        (of that runtime class, e.g. KxDb3dPolyline)
//   clock YYYY-MM-DD [hh:mm[:ss]]        fix "now" of the drawings' dates (a style's
//                                        modification stamp), so that runs give the
//                                        same files; clock system: the system clock
//   expect-file <file>                   fail unless the output file exists, non-empty
//   input <item> ...                     queue user input for the commands that
//                                        follow (host/InputVerb.h)
// A refused step adds nothing. A block left open stops the scenario, and
// new, open and dxfin refuse to run while one is open.
// Output files are named relative to the output folder
// (ScenarioContext::outputPath); files read are looked up in the scenario's
// folder, then in the output folder (ScenarioContext::inputPath).
#pragma once

namespace kxp {

class ScenarioRunner;

// Registers the verbs above.
void AddDrawingVerbs(ScenarioRunner& runner);

}  // namespace kxp
