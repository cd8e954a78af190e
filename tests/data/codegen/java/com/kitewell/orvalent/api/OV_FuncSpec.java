package com.kitewell.orvalent.api;

import java.util.ArrayList;

public class OV_FuncSpec {
    public OV_FuncSpec(String name, int id, int type, ArrayList params) {
    }
}
