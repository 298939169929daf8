// The frame of the profile view that the label generators' context holds
// (KxRsProfileGenerator::layout_data.view): what the picks and the feature
// callbacks ask of the view (its ranges, its mapping to the drawing and
// back, its drawing bound). It is filled once when a generator starts
// drawing and asked of the view again only when the context names another
// view. The generators' drawing code defines it.
#pragma once

struct KxPfViewFrame;

const KxPfViewFrame& kxpfGeneratorViewFrame();
