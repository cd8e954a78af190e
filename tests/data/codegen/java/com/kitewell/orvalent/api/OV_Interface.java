// Stand-ins for the engine's Java programming interface: just enough of it
// for the generated skeleton code to compile.
package com.kitewell.orvalent.api;

public abstract class OV_Interface {
}
